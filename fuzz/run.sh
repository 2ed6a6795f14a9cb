#!/usr/bin/env bash
# Runs the fuzz targets of a PARLEK_FUZZ build, one after the other, each for SECONDS
# on its seed corpus, with fuzz/dict/TARGET.dict where there is one. New inputs go to
# BUILD/fuzz-work/TARGET (the seeds under fuzz/corpus stay as they are); a crash leaves
# its input in BUILD/fuzz-artifacts and fails the run. FUZZ_RUNS=N stops each target
# after N inputs as well; FUZZ_FRESH=1 starts from the seeds alone.
#   fuzz/run.sh BUILD [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?usage: fuzz/run.sh BUILD [SECONDS] [TARGET...]}"
seconds="${2:-10}"
shift $(($# < 2 ? $# : 2))
targets=("$@")
if ((${#targets[@]} == 0)); then
    for dir in "$here"/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for target in "${targets[@]}"; do
    bin="$build/fuzz/${target}_fuzz"
    work="$build/fuzz-work/$target"
    artifacts="$build/fuzz-artifacts/$target"
    [[ "${FUZZ_FRESH:-0}" == 1 ]] && rm -rf "$work"
    mkdir -p "$work" "$artifacts"
    echo "== $target: ${seconds}s"
    # The console targets get their console's words, or they rarely get past the first one.
    dict=()
    [[ -f "$here/dict/$target.dict" ]] && dict=(-dict="$here/dict/$target.dict")
    # -timeout: one input running this long is a hang; the inputs are small.
    "$bin" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -timeout=20 -rss_limit_mb=2048 \
        "${dict[@]}" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$here/corpus/$target" \
        2>"$build/fuzz-$target.log" ||
        { tail -n 60 "$build/fuzz-$target.log"; echo "fuzz target $target failed"; exit 1; }
    grep -E '^stat::(number_of_executed_units|new_units_added)|cov: ' "$build/fuzz-$target.log" |
        tail -n 3 || true
done
