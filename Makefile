# The two set-up commands: `make play` and `make test`. Everything else is a helper for them.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test
BENCHBUILD := build/bench
CLANGBUILD := build/clang

.PHONY: play test build deps bench fuzz clean screenshots web web-serve web-test web-deps web-bench \
        story-test

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOAM_TESTS=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

play: build
	cd $(RELEASE)/data && ../gloam

test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DGLOAM_SANITIZE=ON -DGLOAM_TESTS=ON >/dev/null
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)
	@# gcc's sanitizer does not check float-to-int conversions: the game's number tests run again
	@# in a clang build that does.
	CXX=clang++ cmake -S . -B $(CLANGBUILD) -DCMAKE_BUILD_TYPE=Debug -DGLOAM_SANITIZE=ON -DGLOAM_TESTS=ON >/dev/null
	cmake --build $(CLANGBUILD) -j $(JOBS) --target test_script test_content
	cd $(CLANGBUILD) && ctest --output-on-failure -j $(JOBS) -R '^(FloatToInt|ToInt|TextToNumber)\.'
	$(MAKE) --no-print-directory story-test
	$(MAKE) --no-print-directory web-test

# The whole shipped story from New Game, played by gloam-explore in a release build until every
# state is played (every ending reached, no dead end but the accepted ones, each ending's
# shortest script played in gloam-replay): a few minutes on four cores.
story-test: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOAM_TESTS=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target gloam-explore gloam-replay game_data
	scripts/check_story.sh $(RELEASE)

# The browser build: build/web/ holds the page, gloam.js, gloam.wasm, gloam.data (what the title
# needs) and packs/ (each room's pictures and sounds, fetched as the rooms are entered). The SDL2
# stack for the browser is built once into build/web-deps (scripts/build-web-deps.sh).
WEBDEPS := build/web-deps
WEBBUILD := build/web-cmake
WEBOUT := $(CURDIR)/build/web
export NODE_PATH ?= /usr/share/nodejs

web-deps: deps
	@JOBS=4 scripts/build-web-deps.sh $(WEBDEPS)

web: web-deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOAM_TESTS=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target game_data
	emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release -DGLOAM_TESTS=OFF \
	  -DGLOAM_WEB_DEPS=$(CURDIR)/$(WEBDEPS) -DGLOAM_WEB_CONTENT=$(CURDIR)/$(RELEASE)/data \
	  -DGLOAM_WEB_ENCRYPT_ALL=$(CURDIR)/$(RELEASE)/encrypt_all \
	  -DGLOAM_WEB_OUT=$(WEBOUT) >/dev/null
	cmake --build $(WEBBUILD) -j $(JOBS)

web-serve: web
	node tools/web/serve.js build/web $${PORT:-8080}

# The game played in headless chromium, with mouse and with touch (also run by make test),
# after a check of the rooms' packages against the story's walkthrough in gloam-replay.
# Node 20 brings its own WebSocket behind a flag; older ones use Debian's node-ws.
NODE_WS := $(shell node --experimental-websocket -e 0 2>/dev/null && echo --experimental-websocket)
web-test: web
	cmake --build $(RELEASE) -j $(JOBS) --target gloam-replay
	node tools/web/check_packages.js $(RELEASE) $(WEBBUILD)/web-start/assets/packages.json assets
	node $(NODE_WS) tests/web/browser_test.js build/web build/web-test

# The browser build's load time, frame rate in the cellar and download sizes, beside the
# desktop's start-up (needs the desktop build's gloam-replay).
web-bench: web build
	node $(NODE_WS) bench/web/web_bench.js build/web $(RELEASE)

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DGLOAM_TESTS=OFF -DGLOAM_BENCH=ON >/dev/null
	cmake --build $(BENCHBUILD) -j $(JOBS)
	@for b in $(BENCHBUILD)/bench/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=4 $$b; done

fuzz: deps
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DGLOAM_TESTS=OFF -DGLOAM_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS)

# Every room as the game draws it, for review: build/screens/<room>.png and rooms.jpg.
screenshots: build
	tools/art/room_screens.sh

clean:
	rm -rf build
