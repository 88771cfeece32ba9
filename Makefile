# The two set-up commands: `make play` and `make test`. Everything else is a helper for them.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test
BENCHBUILD := build/bench
CLANGBUILD := build/clang

.PHONY: play test build deps bench fuzz clean screenshots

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
