#!/usr/bin/env bash
# The teacher's workbench window (offscreen, on real sockets) against two student
# endpoints, each alone in a network namespace made here:
#
#   teacher ns: br0 10.79.0.1/24 --veth-- student a: eth0 10.79.0.11/24
#                                --veth-- student b: eth0 10.79.0.12/24
#
# Traffic stays inside these namespaces. Exit 77 (skip) without root or `ip netns`.
#   workbench_netns_test.sh WORKBENCH_DRIVER STUDENT_ENDPOINT EXPERIMENT_DIR [SCREENSHOT.png]
# EXPERIMENT_DIR holds a reference experiment's solution.lab and start.lab.
set -u
driver_bin=$1
student_bin=$2
experiment=$3
screenshot=${4:-}

class_tag=plw
class_work=parlek-workbench
# shellcheck source=netns_class.sh
source "$(dirname "${BASH_SOURCE[0]}")/netns_class.sh"

# The workbench finds both machines, sends a multi-piece file with zero bytes and GBK
# bytes to both, writes an exercise from the experiment's solution and sends it, starts
# an exam on both, grades the two labs that arrive in the folder and exports the scores.
send="$work/any.bin"
for i in $(seq 1 200); do printf 'line %d\000\304\343\272\303 ip 10.0.0.%d\r\n' "$i" "$((i % 250))"; done >"$send"
mkdir -p "$work/share" "$work/out"
args=(--from 10.79.0.1 --to 10.79.0.255 --expect 2 --minutes 45 --share "$work/share"
    --send "$send" --received "$work/a" --received "$work/b"
    --solution "$experiment/solution.lab" --start "$experiment/start.lab"
    --exercise "$work/out/sim.txt" --out "$work/out")
[[ -n $screenshot ]] && args+=(--screenshot "$screenshot")
ip netns exec "$ns_t" "$driver_bin" "${args[@]}" >"$work/workbench.log" 2>&1
rc=$?
cat "$work/workbench.log"
grep -q '^FAIL' "$work/workbench.log" && fail "the workbench driver found a fault"
[[ $rc -eq 0 ]] || fail "the workbench driver exited $rc"
for s in 10.79.0.11 10.79.0.12; do
    grep -q "^$s: in class$" "$work/workbench.log" || fail "$s is not in the class list"
    [[ $(grep -c "^$s: exercise sent " "$work/workbench.log") -eq 2 ]] ||
        fail "$s did not get both files"
done
wait_status a "teacher=10.79.0.1"
wait_status b "teacher=10.79.0.1"
cmp -s "$work/out/sim.txt" "$work/a/sim.txt" || fail "student a's sim.txt differs from the exercise"
cmp -s "$work/out/sim.txt" "$work/b/sim.txt" || fail "student b's sim.txt differs from the exercise"
grep -q ';' "$work/out/sim.txt" || fail "the written exercise has no rule"
echo "ok: both machines in the class list, the written exercise arrived byte for byte at both"
wait_status a "exam=45"
wait_status b "exam=45"
echo "ok: both students run a 45-minute exam"
for f in full moodle; do
    [[ -s $work/out/$f.csv ]] || fail "no $f CSV"
done
echo "workbench: all checks passed"
