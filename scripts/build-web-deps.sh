#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and freetype for the browser with emscripten, from
# Debian's own source packages, into PREFIX (include/ and lib/). Nothing is rebuilt when the five
# libraries are there already. Plain compile lines over each library's own emscripten
# configuration: SDL's CMake configure under emscripten takes minutes, these take seconds.
# Usage: scripts/build-web-deps.sh PREFIX
set -euo pipefail
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
libs=(libSDL2.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libfreetype.a)
have_all=1
for l in "${libs[@]}"; do [ -f "$prefix/lib/$l" ] || have_all=0; done
[ $have_all -eq 1 ] && exit 0

here=$(cd "$(dirname "$0")" && pwd)
work="$prefix/src"
"$here/fetch-web-sources.sh" "$work"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${JOBS:-4}
CFLAGS=(-O2 -g0)
mkdir -p "$prefix/lib" "$prefix/include/SDL2" "$prefix/obj"

src_of() { ls -d "$work/$1"-*/ | head -1; }

# compile NAME FLAGS... -- FILES...: objects into obj/NAME, archive into lib/libNAME.a
compile() {
  local name=$1; shift
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  local obj="$prefix/obj/$name" i=0
  rm -rf "$obj"; mkdir -p "$obj"
  for f in "$@"; do i=$((i+1)); printf '%s\n%s\n' "$f" "$obj/${i}_$(basename "$f" .c).o"; done |
    FLAGS="${CFLAGS[*]} ${flags[*]}" xargs -d '\n' -n 2 -P "$jobs" sh -c 'emcc $FLAGS -c "$1" -o "$2"' _ ||
    { echo "build-web-deps: $name failed" >&2; exit 1; }
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "$obj"/*.o
  echo "built lib$name.a"
}

# --- SDL2: its emscripten video, audio, events, timers; threads off (the page runs one thread) ---
sdl=$(src_of libsdl2)
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  cp "$sdl"/include/*.h "$prefix/include/SDL2/"
  cp "$sdl/include/SDL_config_emscripten.h" "$prefix/include/SDL2/SDL_config.h"
  sdl_files=()
  for d in "" atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
           filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual \
           hidapi loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten \
           render render/opengles2 render/software sensor sensor/dummy stdlib libm thread \
           thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
    for f in "$sdl/src/$d"/*.c; do [ -f "$f" ] && sdl_files+=("$f"); done
  done
  compile SDL2 -I"$prefix/include/SDL2" -I"$sdl/src" -DUSING_GENERATED_CONFIG_H -- "${sdl_files[@]}"
fi

# --- freetype: every module of its default list, its own zlib for compressed fonts ---
ft=$(src_of freetype)
if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  ft_files=()
  for f in ftsystem ftinit ftdebug ftbase ftbbox ftbdf ftbitmap ftcid ftfstype ftgasp ftglyph \
           ftgxval ftmm ftotval ftpatent ftpfr ftstroke ftsynth fttype1 ftwinfnt; do
    ft_files+=("$ft/src/base/$f.c")
  done
  for f in autofit/autofit bdf/bdf cff/cff cid/type1cid pcf/pcf pfr/pfr psaux/psaux \
           pshinter/pshinter psnames/psnames raster/raster sdf/sdf sfnt/sfnt smooth/smooth \
           svg/svg truetype/truetype type1/type1 type42/type42 winfonts/winfnt gzip/ftgzip lzw/ftlzw; do
    ft_files+=("$ft/src/$f.c")
  done
  compile freetype -DFT2_BUILD_LIBRARY -I"$ft/include" -- "${ft_files[@]}"
  rm -rf "$prefix/include/freetype2"; mkdir -p "$prefix/include/freetype2"
  cp -r "$ft/include/freetype" "$ft/include/ft2build.h" "$prefix/include/freetype2/"
fi

# --- SDL2_image: PNG, JPEG and BMP through its built-in stb loader ---
img=$(src_of libsdl2-image)
if [ ! -f "$prefix/lib/libSDL2_image.a" ]; then
  cp "$img/SDL_image.h" "$prefix/include/SDL2/"
  compile SDL2_image -I"$prefix/include/SDL2" -DLOAD_PNG -DLOAD_JPG -DLOAD_BMP -DUSE_STBIMAGE \
    -- "$img"/IMG*.c
fi

# --- SDL2_ttf on freetype, without harfbuzz ---
ttf=$(src_of libsdl2-ttf)
if [ ! -f "$prefix/lib/libSDL2_ttf.a" ]; then
  cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"
  compile SDL2_ttf -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" -DTTF_USE_HARFBUZZ=0 \
    -- "$ttf/SDL_ttf.c"
fi

# --- SDL2_mixer: WAV and OGG (its built-in stb_vorbis) ---
mix=$(src_of libsdl2-mixer)
if [ ! -f "$prefix/lib/libSDL2_mixer.a" ]; then
  cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"
  compile SDL2_mixer -I"$prefix/include/SDL2" -I"$mix/src" -I"$mix/src/codecs" -DMUSIC_WAV \
    -DMUSIC_OGG -DOGG_USE_STB -- "$mix"/src/*.c "$mix"/src/codecs/*.c
fi
