#!/usr/bin/env bash
# parlek-teacher against two student endpoints, each alone in a network namespace made
# here (every student listens on the same port, so each needs its own address):
#
#   teacher ns: br0 10.79.0.1/24 --veth-- student a: eth0 10.79.0.11/24
#                                --veth-- student b: eth0 10.79.0.12/24
#
# Traffic stays inside these namespaces. Exit 77 (skip) without root or `ip netns`.
#   teacher_netns_test.sh PARLEK_TEACHER STUDENT_ENDPOINT
set -u
teacher_bin=$1
student_bin=$2

class_tag=plk
class_work=parlek-teacher
# shellcheck source=netns_class.sh
source "$(dirname "${BASH_SOURCE[0]}")/netns_class.sh"

teacher() { # runs parlek-teacher on the teacher machine; output in $work/teacher.log
    ip netns exec "$ns_t" "$teacher_bin" --state "$work/state" "$@" >"$work/teacher.log" 2>&1
}
expect_line() { # TEXT: a whole line of the last teacher output
    grep -qxF -- "$1" "$work/teacher.log" || fail "teacher output lacks the line: $1"
}

# 1. The beacon goes to the subnet's broadcast address from the teacher's own address;
#    both students acknowledge and learn the teacher.
teacher beacon --count 2 --interval 1 || fail "beacon exited $?"
expect_line "10.79.0.11: acknowledged"
expect_line "10.79.0.12: acknowledged"
expect_line "2 students acknowledged"
grep -q '(10.79.0.1http://' "$work/teacher.log" || fail "the beacon did not announce 10.79.0.1"
wait_status a "teacher=10.79.0.1"
wait_status b "teacher=10.79.0.1"
echo "ok: both students acknowledged the broadcast beacon"

# 2. A multi-piece exercise with zero bytes and GBK bytes reaches both, byte for byte.
exercise="$work/exercise.txt"
for i in $(seq 1 400); do printf 'line %d\000\304\343\272\303 ip 10.0.0.%d\r\n' "$i" "$((i % 250))"; done >"$exercise"
size=$(stat -c %s "$exercise")
chunks=$(((size + 699) / 700))
teacher send "$exercise" --chunk 700 --timeout 10 || fail "send exited $?"
expect_line "10.79.0.11: ok, exercise.txt, $size bytes in $chunks datagrams"
expect_line "10.79.0.12: ok, exercise.txt, $size bytes in $chunks datagrams"
cmp -s "$exercise" "$work/a/sim.txt" || fail "student a's sim.txt differs from the exercise"
cmp -s "$exercise" "$work/b/sim.txt" || fail "student b's sim.txt differs from the exercise"
echo "ok: $chunks pieces, $size bytes, arrived byte for byte at both students"

# 3. A timed exam starts on both.
teacher exam 45 || fail "exam exited $?"
expect_line "10.79.0.11: exam of 45 minutes started"
expect_line "10.79.0.12: exam of 45 minutes started"
wait_status a "exam=45"
wait_status b "exam=45"
echo "ok: both students run a 45-minute exam"

teacher status || fail "status exited $?"
grep -q '^10.79.0.11  seen .*  in class  last received: exam of 45 minutes' "$work/teacher.log" ||
    fail "status does not show student a"
grep -q '^10.79.0.12  seen .*  in class  last received: exam of 45 minutes' "$work/teacher.log" ||
    fail "status does not show student b"
echo "ok: status lists both students"

# 4. Mid-transfer, student b is killed and student a stops answering: both get
#    "sendfend" and a failure line; a keeps the piece it had, b's old sim.txt stays.
kill -USR1 "$pid_b"
kill -USR2 "$pid_a"
wait_status b "die_armed=1"
wait_status a "muted=1"
second="$work/second.txt"
head -c 3000 /dev/zero | tr '\0' 'z' >"$second"
teacher send "$second" --timeout 1.5
rc=$?
[[ $rc -eq 1 ]] || fail "send to silent students exited $rc, not 1"
for s in 10.79.0.11 10.79.0.12; do
    expect_line "$s: FAILED after 1 of 3 datagrams: no \"sendnext\" within 1.5 s; \"sendfend\" sent"
done
expect_line "second.txt reached 0 of 2 students"
{ wait "$pid_b"; } 2>/dev/null
rc=$?
[[ $rc -eq 137 ]] || fail "student b ended with $rc, not killed"
wait_status a "receiving=0"
cmp -s <(head -c 1024 "$second") "$work/a/sim.txt" || fail "student a did not keep the first piece"
cmp -s "$exercise" "$work/b/sim.txt" || fail "student b's sim.txt changed"
echo "ok: a killed and a silent student ended with sendfend and a failure line"
echo "teacher link: all checks passed"
