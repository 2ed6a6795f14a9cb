#!/usr/bin/env bash
# Builds the WebAssembly edition with Debian's emscripten into build-wasm (or $1) and runs
# its tests: the golden transcripts through parlek-cli under Node, then the page
# (build-wasm/web/dist, what the teacher's workbench serves) in headless chromium, with
# its screenshots in build-wasm/web/screens. PARLEK_WEB_URL: a server already serving
# the page, used instead of the test's own static server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-wasm}"
# Debian's emscripten runs its JavaScript tools with Node, which finds Debian's own
# node modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLEK_GUI=OFF \
    -DPARLEK_WERROR=ON
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure

# The page in a real browser: add, cable, log in, ping, reload, self-test. Prints how long
# the page took to be ready.
node "$root/tests/web/browser_test.mjs" "$build/web/dist" \
    "$build/web/screens" ${PARLEK_WEB_URL:+"$PARLEK_WEB_URL"}
