#!/usr/bin/env bash
# parlek [--dir DIR] [LAB]: the desktop program (offscreen) opens the lab named on its
# command line once it has started, and leaves the file itself as it was.
#   open_lab_test.sh PARLEK EXPERIMENT_DIR
set -uo pipefail
parlek="$1"
lab="$2/solution.lab"
work="$(mktemp -d)"
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [[ -f $work/parlek.log ]] && cat "$work/parlek.log"
    exit 1
}

export QT_QPA_PLATFORM=offscreen
unset WAYLAND_DISPLAY

# Two labs are one too many.
"$parlek" --dir "$work" "$lab" "$lab" >"$work/usage.log" 2>&1
rc=$?
[[ $rc -eq 2 ]] || fail "two labs: exit $rc, not 2"
grep -q "usage: parlek \[--dir DIR\] \[LAB\]" "$work/usage.log" || fail "two labs: no usage line"
echo "ok: two labs are refused with the usage line"

mkdir -p "$work/run"
cp "$lab" "$work/张三.txt"
PARLEK_DUMP="$work/dump.txt" "$parlek" --dir "$work/run" "$work/张三.txt" >"$work/parlek.log" 2>&1 &
pid=$!
# The lab's configuration in the store once the program runs (and has its dump signal
# handler), then the canvas of the solution: router ROA shown where the lab puts it.
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || fail "parlek ended early"
    grep -q "^rip=yes" "$work/run/sim.ini" 2>/dev/null && break
    sleep 0.1
done
grep -q "^rip=yes" "$work/run/sim.ini" || fail "sim.ini never held the lab's configuration"
loaded=""
for _ in $(seq 1 50); do
    kill -USR1 "$pid" 2>/dev/null || fail "parlek ended early"
    sleep 0.1
    if grep -q "^item ROA 20 250 [0-9]* [0-9]* 1$" "$work/dump.txt" 2>/dev/null; then
        loaded=yes
        break
    fi
done
[[ -n $loaded ]] || fail "the canvas never showed the lab's router ROA at 20,250"
cmp -s "$lab" "$work/张三.txt" || fail "the opened file was changed"
echo "ok: the lab named on the command line is open, the file untouched"
