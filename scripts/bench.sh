#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them; each prints its ratios.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLEK_TESTS=OFF \
    -DPARLEK_BENCH=ON
cmake --build "$root/build-bench"
for b in "$root"/build-bench/bench/*_bench; do
    "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
