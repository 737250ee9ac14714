#!/usr/bin/env bash
# The browser test as tools/test runs it: set up, build the web app (tools/web --dist), play it in
# headless Chromium from a plain static server.
#   tools/wasm/test.sh [--build-only | --play-only]    (tools/test builds while the tests run)
# What this machine cannot provide (packages, the libraries' sources, a browser that starts) skips
# the test with a notice; a game that fails to build or to play in the browser fails it.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${PLUSHKO_WEB_BUILD:-$root/build-web}"
app="$build/app"
skipped="$build/browser-test.skipped"
mode="${1:-all}"
mkdir -p "$build"
Skip() {
  echo "$1" >"$skipped"
  echo "browser test SKIPPED: $1" >&2
  exit 0
}
if [ "$mode" != --play-only ]; then
  rm -f "$skipped"
  bash "$root/tools/wasm/deps.sh" || Skip "the browser toolchain could not be installed"
  bash "$root/tools/wasm/libs.sh" || Skip "the wasm libraries could not be built from the source packages"
  "$root/tools/web" --dist "$app" >"$build/web-build.log" 2>&1 || {
    tail -n 40 "$build/web-build.log" >&2
    echo "browser test FAILED: the game does not build for the browser (see $build/web-build.log)" >&2
    exit 1
  }
  [ "$mode" = --build-only ] && exit 0
fi
if [ -f "$skipped" ]; then
  echo "browser test SKIPPED: $(cat "$skipped")" >&2
  exit 0
fi
node "$root/tools/wasm/browser-test.mjs" --dir "$app" --out "$build/browser-test"
status=$?
[ "$status" = 3 ] && Skip "headless Chromium could not be started"
exit "$status"
