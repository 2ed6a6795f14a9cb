#!/usr/bin/env bash
# The teacher's workbench window (offscreen, on real sockets) against two student
# endpoints, each alone in a network namespace made here:
#
#   teacher ns: br0 10.79.0.1/24 --veth-- student a: eth0 10.79.0.11/24
#                                --veth-- student b: eth0 10.79.0.12/24
#
# Traffic stays inside these namespaces. Exit 77 (skip) without root or `ip netns`.
#   workbench_netns_test.sh WORKBENCH_DRIVER STUDENT_ENDPOINT [SCREENSHOT.png SHARE_DIR]
set -u
driver_bin=$1
student_bin=$2
screenshot=${3:-}
share=${4:-}

class_tag=plw
class_work=parlek-workbench
# shellcheck source=netns_class.sh
source "$(dirname "${BASH_SOURCE[0]}")/netns_class.sh"

# The workbench finds both machines, sends a multi-piece exercise with zero bytes and
# GBK bytes to both, and starts an exam on both.
exercise="$work/exercise.txt"
for i in $(seq 1 200); do printf 'line %d\000\304\343\272\303 ip 10.0.0.%d\r\n' "$i" "$((i % 250))"; done >"$exercise"
args=(--from 10.79.0.1 --to 10.79.0.255 --expect 2 --exercise "$exercise" --minutes 45)
[[ -n $screenshot ]] && args+=(--screenshot "$screenshot" --share "$share")
ip netns exec "$ns_t" "$driver_bin" "${args[@]}" >"$work/workbench.log" 2>&1
rc=$?
cat "$work/workbench.log"
[[ $rc -eq 0 ]] || fail "the workbench driver exited $rc"
for s in 10.79.0.11 10.79.0.12; do
    grep -q "^$s: in class$" "$work/workbench.log" || fail "$s is not in the class list"
    grep -q "^$s: exercise sent " "$work/workbench.log" || fail "$s did not get the exercise"
done
wait_status a "teacher=10.79.0.1"
wait_status b "teacher=10.79.0.1"
cmp -s "$exercise" "$work/a/sim.txt" || fail "student a's sim.txt differs from the exercise"
cmp -s "$exercise" "$work/b/sim.txt" || fail "student b's sim.txt differs from the exercise"
echo "ok: both machines in the class list, the exercise arrived byte for byte at both"
wait_status a "exam=45"
wait_status b "exam=45"
echo "ok: both students run a 45-minute exam"
echo "workbench: all checks passed"
