#!/usr/bin/env bash
# A routed ping as WebAssembly under Node against the same ping native, timed in one run:
# both builds of bench/routed_ping_probe.cpp, run alternately three times each; the ratio
# of the medians, whose goal is at most 3.
#   scripts/web_bench.sh [NATIVE_BUILD] [WASM_BUILD]   (both need -DPARLEK_BENCH=ON)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="${1:-$root/build-bench}/bench/routed_ping_probe"
wasm="${2:-$root/build-wasm}/bench/routed_ping_probe.js"
for f in "$native" "$wasm"; do
    [[ -f "$f" ]] || { echo "missing $f: build with -DPARLEK_BENCH=ON" >&2; exit 1; }
done
n=() w=()
for _ in 1 2 3; do
    n+=("$("$native" 3000)")
    w+=("$(node "$wasm" 3000)")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
nm="$(median "${n[@]}")" wm="$(median "${w[@]}")"
ratio="$(awk -v a="$wm" -v b="$nm" 'BEGIN { printf "%.2f", a / b }')"
printf '%-34s %-30s %12s %12s %8s  %s\n' measured baseline measured baseline ratio goal
printf '%-34s %-30s %10sns %10sns %8s  %s\n' "routed ping, WebAssembly (Node)" "routed ping, native" \
    "$wm" "$nm" "$ratio" "<= 3"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }' || { echo "the WebAssembly ping is more than 3x native" >&2; exit 1; }
