#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs every one of them and prints all their
# ratios in one table, with the machine they ran on. Each benchmark's full output is
# kept in build-bench/NAME.log. Extra arguments go to every benchmark.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLEK_TESTS=OFF \
    -DPARLEK_BENCH=ON -DPARLEK_GUI=OFF
cmake --build "$root/build-bench"

rows=()
for b in "$root"/build-bench/bench/*_bench; do
    name="$(basename "$b")"
    log="$root/build-bench/$name.log"
    echo "running $name" >&2
    if ! "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "$name failed" >&2
        exit 1
    fi
    # The ratio table each benchmark prints last: its header, then one row per ratio.
    while IFS= read -r row; do rows+=("$row"); done < <(awk '/^measured +baseline/ { on = 1; next }
        on && NF' "$log")
    if grep -q 'ERROR OCCURRED' "$log"; then
        grep 'ERROR OCCURRED' "$log" >&2
        echo "$name: a benchmark stopped with an error" >&2
        exit 1
    fi
done

# The routed ping as WebAssembly under Node against the same ping native (emscripten),
# and the page's start in a browser.
echo "running routed_ping_probe, native and WebAssembly" >&2
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$root/build-wasm-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPARLEK_TESTS=OFF -DPARLEK_BENCH=ON -DPARLEK_GUI=OFF >/dev/null
cmake --build "$root/build-wasm-bench" >/dev/null
while IFS= read -r row; do rows+=("$row"); done < <("$root/scripts/web_bench.sh" "$root/build-bench" \
    "$root/build-wasm-bench" | tail -n +2)
# The page in headless chromium: ready (module compiled, canvas drawn) from a local server.
echo "running web_ready" >&2
while IFS= read -r row; do rows+=("$row"); done < <(node \
    "$root/bench/web_ready.mjs" "$root/build-wasm-bench/web/dist" | tail -n +2)

cpu="$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores available"
printf '%-34s %-30s %12s %12s %8s  %s\n' measured baseline measured baseline ratio goal
printf '%s\n' "${rows[@]}"
