# Sourced by the build scripts: what does not change between runs lives outside the checkout, in
# ${PLUSHKO_CACHE:-${XDG_CACHE_HOME:-~/.cache}/plushko}, so a fresh clone on a machine that built
# before starts warm:
#   ccache/        the compiler cache of every native and browser build (CCACHE_DIR when unset)
#   wasm/          the browser's libraries (tools/wasm/libs.sh), each kept by its source version and flags
# (emscripten's own system libraries come prebuilt with Debian's package.)
# Sets PLUSHKO_CACHE and PLUSHKO_LAUNCHER (the cmake options that put ccache in front of the compilers).
PLUSHKO_CACHE="${PLUSHKO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plushko}"
mkdir -p "$PLUSHKO_CACHE"
PLUSHKO_CACHE="$(cd "$PLUSHKO_CACHE" && pwd)"
export PLUSHKO_CACHE
PLUSHKO_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$PLUSHKO_CACHE/ccache}"
  # The build folders' paths differ between clones; relative to the checkout they are the same.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  # A file not in the cache is compiled once, not preprocessed first; the compiler's dependency list
  # then keys it, and a later build (a fresh clone too) finds it as before.
  export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
  # All builds of the project together fill about 1.5 GB; room for two versions of them.
  [ -f "$CCACHE_DIR/ccache.conf" ] || { mkdir -p "$CCACHE_DIR" && echo "max_size = 4G" >"$CCACHE_DIR/ccache.conf"; }
  PLUSHKO_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
