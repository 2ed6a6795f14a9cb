# The classroom network of the namespace tests, sourced by them: a teacher namespace with
# a bridge and two students, each alone in its namespace; everything made here goes at
# exit. The sourcing script sets class_tag (a short name prefix) and class_work (the
# temporary directory name) first.
skip() {
    echo "SKIP: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "network namespaces need root"
command -v ip >/dev/null 2>&1 || skip "ip (iproute2) is not installed"

tag="${class_tag}$$"
ns_t="${tag}t"
ns_a="${tag}a"
ns_b="${tag}b"
work=$(mktemp -d "${TMPDIR:-/tmp}/${class_work}-XXXXXX")
pids=()
made=()

cleanup() {
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        # Bounded: the endpoints end within 200 ms of SIGTERM, and at --lifetime anyway.
        for _ in $(seq 1 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.log "$work"/*/status; do
        [[ -f $f ]] && { echo "--- $f"; cat "$f"; }
    done
    exit 1
}

ip netns add "$ns_t" 2>/dev/null || skip "ip netns is not available here"
made+=("$ns_t")
for ns in "$ns_a" "$ns_b"; do
    ip netns add "$ns" || fail "ip netns add $ns"
    made+=("$ns")
done
setup() {
    ip -n "$ns_t" link add br0 type bridge &&
        ip -n "$ns_t" link add va type veth peer name eth0 netns "$ns_a" &&
        ip -n "$ns_t" link add vb type veth peer name eth0 netns "$ns_b" &&
        ip -n "$ns_t" link set va master br0 &&
        ip -n "$ns_t" link set vb master br0 &&
        ip -n "$ns_t" addr add 10.79.0.1/24 broadcast + dev br0 &&
        ip -n "$ns_a" addr add 10.79.0.11/24 broadcast + dev eth0 &&
        ip -n "$ns_b" addr add 10.79.0.12/24 broadcast + dev eth0 &&
        for dev in lo br0 va vb; do ip -n "$ns_t" link set "$dev" up || return 1; done &&
        for ns in "$ns_a" "$ns_b"; do
            ip -n "$ns" link set lo up && ip -n "$ns" link set eth0 up || return 1
        done
}
setup || skip "cannot build a bridge with veth pairs in network namespaces here"

# The students; the endpoint writes its status file once its socket is bound.
start_student() { # NAME NAMESPACE
    mkdir -p "$work/$1"
    ip netns exec "$2" "$student_bin" --dir "$work/$1" --status "$work/$1/status" \
        --lifetime 55 >"$work/$1.log" 2>&1 &
    pids+=($!)
}
wait_status() { # NAME LINE: waits up to 10 s for LINE in the student's status file
    for _ in $(seq 1 100); do
        grep -qx "$2" "$work/$1/status" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "student $1 never reported '$2'"
}
start_student a "$ns_a"
pid_a=${pids[-1]}
start_student b "$ns_b"
pid_b=${pids[-1]}
wait_status a "receiving=0"
wait_status b "receiving=0"
