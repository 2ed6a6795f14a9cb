#!/usr/bin/env bash
# A lab submitted through the real submission path reaches a teacher share served by
# a real smbd: smbd runs as a child on a free loopback port with its own smb.conf and
# every directory of its own under a temp dir, and is stopped at the end.
# Exit 77 (skip) when smbd is not installed or the test is not root.
#   smb_submit_test.sh SMB_SUBMIT
set -u
submit_bin=$1

skip() {
    echo "SKIP: $*"
    exit 77
}
smbd_bin=$(command -v smbd || true)
[[ -z $smbd_bin && -x /usr/sbin/smbd ]] && smbd_bin=/usr/sbin/smbd
[[ -n $smbd_bin ]] || skip "smbd is not installed (Debian package samba)"
[[ $(id -u) -eq 0 ]] || skip "smbd needs root to serve a guest share"

work=$(mktemp -d "${TMPDIR:-/tmp}/parlek-smb-XXXXXX")
smbd_pid=""

# Ends smbd and the children it forked for connections, each by its id.
stop_smbd() {
    [[ -n $smbd_pid ]] || return 0
    local children
    children=$(pgrep -P "$smbd_pid" 2>/dev/null)
    kill -TERM "$smbd_pid" $children 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$smbd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$smbd_pid" $children 2>/dev/null
    wait "$smbd_pid" 2>/dev/null
    smbd_pid=""
}
cleanup() {
    stop_smbd
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.log "$work"/log/*; do
        [[ -f $f ]] && { echo "--- $f"; tail -n 40 "$f"; }
    done
    exit 1
}

port_free() { # nothing accepts connections on 127.0.0.1:PORT
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
port=""
for i in $(seq 0 49); do
    candidate=$((30000 + ($$ * 7 + i * 131) % 20000))
    if port_free "$candidate"; then
        port=$candidate
        break
    fi
done
[[ -n $port ]] || fail "no free loopback port found"

mkdir -p "$work"/{share,run,lock,state,cache,private,ncalrpc,log,lab}
# Guests write as the guest account: it must reach the share and write into it.
chmod 0755 "$work"
chmod 0777 "$work/share"
cat >"$work/smb.conf" <<EOF
[global]
    server role = standalone server
    smb ports = $port
    interfaces = 127.0.0.1
    bind interfaces only = yes
    disable netbios = yes
    pid directory = $work/run
    lock directory = $work/lock
    state directory = $work/state
    cache directory = $work/cache
    private dir = $work/private
    ncalrpc dir = $work/ncalrpc
    binddns dir = $work/private
    passdb backend = tdbsam:$work/private/passdb.tdb
    log file = $work/log/smbd.log
    max log size = 0
    map to guest = Bad User
    load printers = no
    printcap name = /dev/null
    disable spoolss = yes
    rpc start on demand helpers = no
[zor\$]
    path = $work/share
    guest ok = yes
    guest only = yes
    read only = no
EOF

# In its own process group (its default in the foreground): smbd signals its whole
# group when it ends.
"$smbd_bin" --foreground --debug-stdout -d 1 -s "$work/smb.conf" \
    >"$work/smbd.log" 2>&1 </dev/null &
smbd_pid=$!
ready=""
for _ in $(seq 1 100); do
    kill -0 "$smbd_pid" 2>/dev/null || fail "smbd ended at start"
    if ! port_free "$port"; then
        ready=1
        break
    fi
    sleep 0.1
done
[[ -n $ready ]] || fail "smbd did not listen on 127.0.0.1:$port within 10 s"
echo "ok: smbd serves zor\$ on 127.0.0.1:$port"

timeout 30 "$submit_bin" --dir "$work/lab" --port "$port" --share 'zor$' --name alice \
    >"$work/submit.log" 2>&1 || fail "the submission failed ($?)"
grep -qxF "message: 作业文件已提交到服务器!" "$work/submit.log" || fail "no success message"
[[ -f $work/share/alice.txt ]] || fail "alice.txt is not in the share"
cmp -s "$work/lab/sim.ini" "$work/share/alice.txt" || fail "the share's alice.txt differs from sim.ini"
cmp -s "$work/lab/sim.ini" "$work/lab/ks.txt" || fail "ks.txt differs from sim.ini"
grep -q "路由器A" "$work/share/alice.txt" || fail "the submitted lab lacks its content"
echo "ok: the submitted lab arrived in the share byte for byte as alice.txt"

stop_smbd
echo "smb submission: all checks passed"
