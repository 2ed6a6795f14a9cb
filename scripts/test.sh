#!/usr/bin/env bash
# Installs what is missing, builds Parlek and runs every test: a normal build with
# warnings as errors, then the same tests under AddressSanitizer and UBSan.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs=$(nproc)

# The browser edition first (emscripten): its golden transcripts run under Node, and the
# normal build's tests serve the page it builds from build-wasm/web/dist.
bash "$root/scripts/web.sh" "$root/build-wasm"

cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARLEK_WERROR=ON -DPARLEK_BENCH=ON
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" -j "$jobs" --output-on-failure

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPARLEK_WERROR=ON -DPARLEK_SANITIZE=ON -DPARLEK_GUI=OFF
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure

# The fuzz targets (clang, libFuzzer): each runs briefly from its seed corpus alone;
# a crash or a broken invariant fails the run.
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPARLEK_FUZZ=ON \
    -DPARLEK_GUI=OFF -DPARLEK_TESTS=OFF -DPARLEK_WERROR=ON
cmake --build "$root/build-fuzz" -j "$jobs"
FUZZ_FRESH=1 FUZZ_RUNS=2000 bash "$root/fuzz/run.sh" "$root/build-fuzz" 10
