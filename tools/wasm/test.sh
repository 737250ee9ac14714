#!/usr/bin/env bash
# The browser test as tools/test runs it: set up, build the web version, play it in headless Chromium.
# What this machine cannot provide (packages, the libraries' sources, a browser that starts) skips
# the test with a notice; a game that fails to build or to play in the browser fails it.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${PLUSHKO_WEB_BUILD:-$root/build-web}"
Skip() {
  echo "browser test SKIPPED: $1" >&2
  exit 0
}
bash "$root/tools/wasm/deps.sh" || Skip "the browser toolchain could not be installed"
bash "$root/tools/wasm/libs.sh" "$build" || Skip "the wasm libraries could not be built from the source packages"
"$root/tools/web" --build-only >"$build/web-build.log" 2>&1 || {
  tail -n 40 "$build/web-build.log" >&2
  echo "browser test FAILED: the game does not build for the browser (see $build/web-build.log)" >&2
  exit 1
}
node "$root/tools/wasm/browser-test.mjs" --dir "$build/game" --out "$build/browser-test"
status=$?
[ "$status" = 3 ] && Skip "headless Chromium could not be started"
exit "$status"
