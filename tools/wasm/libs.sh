#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages into a prefix outside
# the checkout, where every clone finds them:
#   tools/wasm/libs.sh        (prefix: $PLUSHKO_CACHE/wasm/prefix; it prints nothing else on stdout)
# Each library is built once; a stamp naming its source version, the compiler's version and the
# options it was built with keeps it until one of them changes.
set -euo pipefail
trap 'echo "tools/wasm/libs.sh: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../cache.sh"
# emscripten's scripts run on Debian's python3, its own interpreter, not on whichever python3 the
# PATH finds first: a version manager's shim there adds 60 ms to each of the thousands of calls.
[ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
cache="$PLUSHKO_CACHE/wasm"
src="$cache/src"
prefix="$cache/prefix"
work="$cache/build"
jobs="${PLUSHKO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
mkdir -p "$src" "$prefix" "$work"
# One builder at a time (two clones testing at once share the prefix); the other waits.
exec 9>"$cache/lock"
flock 9
# sed, not head: a reader that stops early would fail the pipe (pipefail) when emcc writes on.
compiler="$(emcc --version 2>/dev/null | sed -n 1p)"

# The unpacked source folder of a Debian source package, fetched on first use.
Source() {
  local pkg="$1" dir
  dir="$(find "$src" -maxdepth 1 -type d -name "$2-[0-9]*" | sort | tail -n 1)"
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pkg" >"$src/$pkg.log" 2>&1) || {
      echo "tools/wasm: could not fetch the source package $pkg (see $src/$pkg.log)" >&2
      exit 1
    }
    # The unpacked tree is what is kept; the archives would only double the room it takes.
    rm -f "$src"/*.orig.tar.* "$src"/*.orig-*.tar.* "$src"/*.debian.tar.* "$src"/*.diff.gz
    dir="$(find "$src" -maxdepth 1 -type d -name "$2-[0-9]*" | sort | tail -n 1)"
  fi
  echo "$dir"
}

# What a library is built from: its source version, the compiler and the options. The stamp is
# written only after a whole install, so an interrupted build is built again.
common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW)
Key() { echo "$(basename "$1") | $compiler | ${common[*]} | ${*:2}"; }
Built() { [ -f "$prefix/.stamp-$1" ] && [ "$(cat "$prefix/.stamp-$1")" = "$2" ]; }
Stamp() { echo "$2" >"$prefix/.stamp-$1"; }

# Configure, build and install a CMake project with the emscripten toolchain.
CMakeLib() {
  local name="$1" dir="$2"
  shift 2
  local out="$work/$name"
  echo "tools/wasm: building $name for the browser" >&2
  rm -rf "$out"
  emcmake cmake -S "$dir" -B "$out" -G Ninja "${common[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "${PLUSHKO_LAUNCHER[@]}" "$@" >"$out.log" 2>&1 &&
    cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 &&
    cmake --install "$out" >>"$out.log" 2>&1 || {
    tail -n 30 "$out.log" >&2
    echo "tools/wasm: building $name failed (see $out.log)" >&2
    exit 1
  }
  rm -rf "$out"
}

BuildSdl2() {
  local options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF)
  local key
  key="$(Key "$src_sdl2" "${options[@]}")"
  if ! Built sdl2 "$key"; then
    CMakeLib sdl2 "$src_sdl2" "${options[@]}"
    Stamp sdl2 "$key"
  fi
}

BuildFreetype() {
  local options=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
    -DFT_DISABLE_BROTLI=ON)
  local key
  key="$(Key "$src_freetype" "${options[@]}")"
  if ! Built freetype "$key"; then
    CMakeLib freetype "$src_freetype" "${options[@]}"
    Stamp freetype "$key"
  fi
}

BuildTtf() {
  local options=(-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
    -DSDL2TTF_INSTALL=ON)
  local key
  key="$(Key "$src_ttf" "${options[@]}")"
  if ! Built sdl2_ttf "$key"; then
    CMakeLib sdl2_ttf "$src_ttf" "${options[@]}"
    Stamp sdl2_ttf "$key"
  fi
}

BuildImage() {
  local options=(-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_INSTALL=ON)
  local key
  key="$(Key "$src_image" "${options[@]}")"
  if ! Built sdl2_image "$key"; then
    # stb decodes PNG and JPEG without libpng or libjpeg; the game loads nothing else.
    CMakeLib sdl2_image "$src_image" "${options[@]}"
    # Its package file asks for libjpeg and libpng even when stb stands in for both.
    sed -i -E 's/^if\(SDL2IMAGE_(JPG|PNG) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
      "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
    Stamp sdl2_image "$key"
  fi
}

BuildBox2d() {
  local options=(-DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF)
  local key
  key="$(Key "$src_box2d" "${options[@]}")"
  if ! Built box2d "$key"; then
    CMakeLib box2d "$src_box2d" "${options[@]}"
    Stamp box2d "$key"
  fi
}

BuildJson() {
  local options=(-DJSON_BuildTests=OFF -DJSON_Install=ON)
  local key
  key="$(Key "$src_json" "${options[@]}")"
  if ! Built json "$key"; then
    CMakeLib json "$src_json" "${options[@]}"
    Stamp json "$key"
  fi
}

BuildCli11() {
  local options=(-DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
    -DCLI11_PRECOMPILED=OFF)
  local key
  key="$(Key "$src_cli11" "${options[@]}")"
  if ! Built cli11 "$key"; then
    CMakeLib cli11 "$src_cli11" "${options[@]}"
    Stamp cli11 "$key"
  fi
}

BuildFfmpeg() {
  # Only what the game plays: MP4 with MPEG-4 or H.264 video (scaled to RGBA), Ogg with Opus or
  # Vorbis sound.
  local options=(--target-os=none --arch=x86_32 --enable-cross-compile --cc=emcc --cxx=em++ --ar=emar
    --ranlib=emranlib --nm=llvm-nm-14 --disable-asm --disable-x86asm --disable-inline-asm --disable-stripping
    --disable-programs --disable-doc --disable-debug --disable-network --disable-pthreads --disable-w32threads
    --disable-os2threads --disable-runtime-cpudetect --disable-autodetect --disable-everything
    --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc
    --enable-avformat --enable-avcodec --enable-swscale --enable-protocol=file
    --enable-demuxer=mov,ogg --enable-decoder=mpeg4,h264,opus,vorbis
    --enable-parser=mpeg4video,h264,opus,vorbis --extra-cflags=-O2)
  local key out="$work/ffmpeg"
  key="$(Key "$src_ffmpeg" "${options[@]}")"
  Built ffmpeg "$key" && return 0
  echo "tools/wasm: building ffmpeg for the browser" >&2
  rm -rf "$out" && mkdir -p "$out"
  (cd "$out" && emconfigure "$src_ffmpeg/configure" --prefix="$prefix" "${options[@]}" >"$out.log" 2>&1 &&
    emmake make -j "$jobs" >>"$out.log" 2>&1 && emmake make install >>"$out.log" 2>&1) || {
    tail -n 30 "$out.log" >&2
    echo "tools/wasm: building ffmpeg failed (see $out.log)" >&2
    exit 1
  }
  rm -rf "$out"
  Stamp ffmpeg "$key"
}

# Sources first, one at a time; then the builds, side by side where they do not depend on each
# other (their configure steps are mostly serial, so this is where the time goes).
src_sdl2="$(Source libsdl2 libsdl2)"
src_freetype="$(Source freetype freetype)"
src_ttf="$(Source libsdl2-ttf libsdl2-ttf)"
src_image="$(Source libsdl2-image libsdl2-image)"
src_box2d="$(Source box2d box2d)"
src_json="$(Source nlohmann-json3 nlohmann-json3)"
src_cli11="$(Source cli11 cli11)"
src_ffmpeg="$(Source ffmpeg ffmpeg)"
pids=()
for step in BuildFfmpeg BuildBox2d BuildJson BuildCli11; do
  $step &
  pids+=($!)
done
BuildSdl2 &
sdl=$!
BuildFreetype &
freetype=$!
failed=0
wait "$sdl" || failed=1
wait "$freetype" || failed=1
if [ "$failed" = 0 ]; then
  BuildTtf &
  pids+=($!)
  BuildImage &
  pids+=($!)
fi
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" = 0 ] || exit 1
echo "tools/wasm: libraries ready in $prefix" >&2
