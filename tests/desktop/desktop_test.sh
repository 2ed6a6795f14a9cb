#!/usr/bin/env bash
# The desktop program on a real X server (Xvfb, 1600x1000, no window manager), driven
# as a student drives it with xdotool: menus by keyboard, ports by clicks, consoles by
# typing. It checks what the screen shows and what the program reports through its
# PARLEK_DUMP file, and leaves its screenshots in OUT.
#   desktop_test.sh PARLEK WM_CLOSE OUT
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
#
# Checks that need fixes from the core's console work are listed in PENDING; they run
# and report, but fail the test only when PARLEK_DESKTOP_STRICT=1 (or when their name
# is taken out of PENDING once those fixes are in):
#   fast_enters     40 quick Enters in a router console leave 41 intact prompts
#   deleted_device  typing into the console of a deleted router writes nothing for it
set -uo pipefail

PENDING="${PARLEK_DESKTOP_PENDING-}"
parlek="$1"
wm_close="$2"
out="$3"

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || {
        echo "desktop test skipped: $tool is not installed"
        exit 77
    }
done

mkdir -p "$out"
rm -f "$out"/*.png "$out"/dump.txt "$out"/report.txt
work="$(mktemp -d)"
dump="$out/dump.txt"
failures=0
xvfb_pid=""
parlek_pid=""

cleanup() {
    [[ -n "$parlek_pid" ]] && kill "$parlek_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

say() { echo "$*" | tee -a "$out/report.txt"; }
check() {  # check NAME CONDITION-TEXT RESULT(0 ok)
    local name="$1" what="$2" result="$3"
    if [[ "$result" == 0 ]]; then
        say "ok      $name: $what"
    elif [[ " $PENDING " == *" $name "* && "${PARLEK_DESKTOP_STRICT:-0}" != 1 ]]; then
        say "PENDING $name: $what (waits for the core's console fixes)"
    else
        say "FAIL    $name: $what"
        failures=$((failures + 1))
    fi
}

# A free display number.
display=""
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
        display=":$n"
        break
    fi
done
[[ -n "$display" ]] || { echo "no free X display"; exit 1; }
export DISPLAY="$display"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done

unset WAYLAND_DISPLAY QT_QPA_PLATFORM
PARLEK_DUMP="$dump" "$parlek" --dir "$work" >"$out/parlek.log" 2>&1 &
parlek_pid=$!

shot() { import -window root "$out/$1.png"; }
main_window() { xdotool search --onlyvisible --name "Parlek 3.0" | head -1; }
# Window ids by object name: Qt sets WM_CLASS to the program and the caption to the
# window's title, so windows are found by title.
visible_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

take_dump() {
    rm -f "$dump"
    kill -USR1 "$parlek_pid"
    for _ in $(seq 100); do
        [[ -s "$dump" ]] && return 0
        sleep 0.05
    done
    say "FAIL    dump: the program wrote no dump"
    failures=$((failures + 1))
    return 1
}
# eventually COMMAND...: true once COMMAND holds on a fresh dump, trying for 5 seconds.
eventually() {
    for _ in $(seq 25); do
        take_dump && "$@" && return 0
        sleep 0.2
    done
    return 1
}
# Centre of a canvas item on the screen, from the last dump.
centre() {
    awk -v n="$1" '$1=="canvas"{cx=$2;cy=$3} $1=="item"&&$2==n{print cx+$3+int($5/2), cy+$4+int($6/2)}' "$dump"
}
# "shown x y w h" of a window from the last dump.
window_of() { awk -v n="$1" '$1=="window"&&$2==n{print $3, $4, $5, $6, $7}' "$dump"; }
screen_text() {
    awk -v h="screen $1" '$0==h{on=1;next} on&&$0=="==end=="{exit} on{print}' "$dump"
}
click_at() {
    xdotool mousemove --sync "$1" "$2"
    xdotool click 1
    sleep 0.2
}
double_click_at() {
    xdotool mousemove --sync "$1" "$2"
    xdotool click --repeat 2 --delay 60 1
    sleep 0.4
}
focus_main() {
    xdotool windowfocus --sync "$(main_window)" 2>/dev/null || xdotool windowfocus "$(main_window)"
    sleep 0.1
}
# menu ALT-KEY DOWNS: opens a menu by its accelerator and takes the item DOWNS below
# the first (separators are skipped by the keyboard).
menu() {
    focus_main
    xdotool key "alt+$1"
    sleep 0.3
    for ((i = 0; i < $2; i++)); do xdotool key Down; done
    xdotool key Return
    sleep 0.4
}
type_line() {  # type_line WINDOW TEXT
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool type --delay 2 "$2"
    xdotool key Return
    sleep 0.3
}
# Every mapped window lies inside the 1600x1000 screen.
all_inside_screen() {
    local bad=0 id pos geo x y w h
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        read -r x y < <(xdotool getwindowgeometry "$id" | awk '/Position/{split($2,p,",");print p[1], p[2]}')
        read -r w h < <(xdotool getwindowgeometry "$id" | awk '/Geometry/{split($2,g,"x");print g[1], g[2]}')
        if ((x < 0 || y < 0 || x + w > 1600 || y + h > 1000)); then
            say "        window $id \"$(xdotool getwindowname "$id")\" at $x,$y size ${w}x$h"
            bad=1
        fi
    done
    return $bad
}

for _ in $(seq 100); do
    [[ -n "$(main_window)" ]] && break
    sleep 0.1
done
[[ -n "$(main_window)" ]] || { say "FAIL    start: no main window"; exit 1; }
sleep 0.5
shot 01-start

# Devices from the menu: a router, a switch, two hosts.
menu a 0
menu a 1
menu a 3
menu a 3
take_dump
for item in ROA SWA PCA PCB; do
    [[ -n "$(centre $item)" ]] && grep -q "^item $item .* 1$" "$dump"
    check add "$item is on the canvas" $?
done

# Cables by clicking ports: ROA e0 to SWA f1, SWA f2 to PCA, SWA f3 to PCB.
for pair in "ROAf0 SWAf1" "SWAf2 PCA" "SWAf3 PCB"; do
    set -- $pair
    click_at $(centre "$1")
    click_at $(centre "$2")
done
sleep 0.3
grep -q "^SWAf1 to=ROAf0" "$work/sim.ini" && grep -q "^PCA to=SWAf2" "$work/sim.ini"
check cabling "three cables recorded in the store" $?
shot 02-cabled
# A port picked for a cable, and the pointer resting on a cabled port.
click_at $(centre SWAf8)
shot 02-picked
click_at $(($(centre ROA | cut -d' ' -f1) + 300)) 700
xdotool mousemove --sync $(centre ROAf0)
sleep 1.5
shot 02-hover
xdotool mousemove --sync 1 1

# A host's console: double-click, log in, one 300-character line.
double_click_at $(centre PCA)
host_window="$(visible_named '^PCA')"
[[ -n "$host_window" ]]
check host_console "double-click opens the host console" $?
type_line "$host_window" root
type_line "$host_window" qvenk
type_line "$host_window" "ifconfig eth0 10.0.0.2 netmask 255.0.0.0"
long="echo $(printf 'x%.0s' $(seq 295))"
type_line "$host_window" "$long"
long_line_stands() { screen_text host | grep -q "^\[root@PCA root\]# $long$"; }
eventually long_line_stands
check long_line "the 300-character line stands whole after its prompt" $?
all_inside_screen
check on_screen "every window inside the screen after the long line" $?
read -r shown x y w h < <(window_of TForm13)
((shown == 1 && x >= 0 && x + w <= 1600))
check on_screen "host console at $x,$y ${w}x$h" $?
shot 03-host-console
# Closed by its close box, as a student clears the screen for the next device.
"$wm_close" "$host_window"
sleep 0.5
[[ -z "$(visible_named '^PCA')" ]]
check host_console "its close box closes the host console" $?

# A router's console: 40 fast Enters.
double_click_at $(centre ROA)
router_window="$(visible_named '^ROA')"
[[ -n "$router_window" ]]
check router_console "double-click opens the router console" $?
xdotool windowfocus --sync "$router_window" 2>/dev/null || xdotool windowfocus "$router_window"
xdotool key --delay 0 $(printf 'Return %.0s' $(seq 40))
forty_one_prompts() { (($(screen_text router | grep -c '^<Quidway>$') == 41)); }
eventually forty_one_prompts
prompts=$(screen_text router | grep -c '^<Quidway>$')
others=$(screen_text router | grep -vc '^<Quidway>$')
((prompts == 41 && others == 0))
check fast_enters "41 prompts and nothing else after 40 fast Enters ($prompts prompts, $others other lines)" $?
shot 04-router-console

# The self-test, then a close request to its window: it stays closed.
menu e 2
sleep 0.5
help_window="$(visible_named '^Help$')"
[[ -n "$help_window" ]]
check score_window "the self-test shows its window" $?
shot 05-score-window
"$wm_close" "$help_window"
sleep 2.5
take_dump
read -r shown _ < <(window_of TForm99)
[[ "$shown" == 0 && -z "$(visible_named '^Help$')" ]]
check score_closed "the score window stays closed 2.5 s after its close request" $?
shot 06-score-closed

# The README's picture: the second host and the router set up and pinging each other,
# the windows side by side.
double_click_at $(centre PCB)
host_window="$(visible_named '^PCB')"
for line in root qvenk "ifconfig eth0 10.0.0.3 netmask 255.0.0.0"; do
    type_line "$host_window" "$line"
done
xdotool windowfocus --sync "$router_window" 2>/dev/null || xdotool windowfocus "$router_window"
xdotool key F2
for line in system "interface ethernet 0" "ip address 10.0.0.1 255.0.0.0" "undo shutdown" quit \
    "ping 10.0.0.3"; do
    type_line "$router_window" "$line"
done
type_line "$host_window" "ping 10.0.0.1"
xdotool windowmove --sync "$(main_window)" 8 8 2>/dev/null || xdotool windowmove "$(main_window)" 8 8
xdotool windowsize "$(main_window)" 800 772
xdotool windowmove "$router_window" 816 8
xdotool windowmove "$host_window" 816 400
router_answered() { screen_text router | grep -q "^Reply from 10.0.0.3"; }
eventually router_answered
check readme "the router's ping is answered" $?
host_answered() { screen_text host | grep -q "^64 bytes from "; }
eventually host_answered
check readme "the host's ping is answered" $?
sleep 0.5
shot 07-readme
convert "$out/07-readme.png" -crop 1268x772+8+8 +repage "$out/readme.png"

# Delete the router whose console is open, then type into that console.
click_at 1 1  # nothing pending
read -r rx ry < <(centre ROA)
xdotool mousemove --sync $((rx - 100)) "$ry"
xdotool click 3
sleep 0.5
shot 08-confirm
xdotool key Return  # OK in the confirmation
sleep 0.5
take_dump
grep -q "^item ROA .* 0$" "$dump"
check delete "the router is off the canvas" $?
if [[ -n "$(visible_named '^ROA')" ]]; then
    router_window="$(visible_named '^ROA')"
    type_line "$router_window" system
    type_line "$router_window" "sysname ghost"
fi
sleep 0.5
! grep -q '^\[ROA\]' "$work/sim.ini"
check deleted_device "nothing written for the deleted router" $?
all_inside_screen
check on_screen "every window inside the screen at the end" $?
shot 08-after-delete

# The score report's print preview, in Chinese; Esc closes it for good.
printf '[成绩]\nsum=85\n' >"$work/张三.txt"
menu e 3
sleep 1
take_dump
read -r shown _ < <(window_of TForm4)
[[ "$shown" == 1 ]]
check report "the practical summary shows its print preview" $?
shot 09-report
xdotool key Escape
sleep 1.5
take_dump
read -r shown _ < <(window_of TForm4)
[[ "$shown" == 0 ]]
check report "Esc closes the preview and it stays closed" $?

# The open dialog, in Chinese, with no file name filled in; Esc leaves it.
menu f 2
sleep 0.8
shot 10-open-dialog
xdotool key Escape
sleep 0.5

# The close box of the main window ends the program in order.
"$wm_close" "$(main_window)"
for _ in $(seq 100); do
    kill -0 "$parlek_pid" 2>/dev/null || break
    sleep 0.1
done
! kill -0 "$parlek_pid" 2>/dev/null
check exit "the main window's close box ends the program" $?
parlek_pid=""
[[ -f "$work/simb.ini" ]]
check exit "the undo snapshot is written" $?

say "screenshots in $out"
if ((failures > 0)); then
    say "$failures check(s) failed"
    exit 1
fi
exit 0
