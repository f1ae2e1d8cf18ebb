#!/usr/bin/env bash
# The kernel cases, run as root inside the kernel machine: korvan-flash and
# korvan-update against emulated gamepads that the kernel's own usbhid and
# hidraw take up from the virtual USB bus (korvan-kernel-gamepad).
#   cases.sh CASE...  runs each case in a process of its own, within
#                     CASE_LIMIT seconds, reporting it in GoogleTest's lines
# The environment names the programs: KORVAN_FLASH, KORVAN_UPDATE (the dialog
# driven from a pipe), KORVAN_GADGET, KORVAN_UDEVADM (udevd too, by the name
# it is started under) and KORVAN_UDEV_RULE (the package's rule).
set -uo pipefail

readonly CASE_LIMIT=120
readonly USER_ID=1000 # a user without root's rights, at the seat where a case says so
readonly HEADER_BYTES=28 # an image's header, which the gamepad does not keep in its flash

fail() {
    echo "FAILED: $*"
    exit 1
}

# Runs COMMAND... every 0.1 s until it succeeds; fails after SECONDS.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# A process of the case's own, ended with the case.
own() {
    echo "$1" >>"$work/pids"
}

# The gamepads on the bus: korvan-kernel-gamepad [OPTION]...
gadget_start() {
    "$KORVAN_GADGET" "$@" "$work/control" >"$work/gadget.out" 2>"$work/gadget.err" &
    own $!
    wait_until 20 grep -q '^ready$' "$work/gadget.out" || fail "the gamepads did not start: $(cat "$work/gadget.err")"
}

# A command to the gamepads: plug G [SETTINGS], unplug G, flash G FILE.
gadget() {
    echo "$*" >"$work/control"
}

node_there() {
    wait_until 20 test -c "$1" || fail "$1 did not appear"
}

node_gone() {
    wait_until 20 test ! -e "$1" || fail "$1 did not go"
}

# An image as a vendor ships it: a sample without the sample's mark, which
# korvan-flash never writes to a real gamepad.
shipped_image() {
    "$KORVAN_FLASH" sample "$1" --size "$2" >/dev/null || fail "no sample image"
    head -c 12 /dev/zero | dd of="$1" bs=1 seek=16 conv=notrunc status=none
}

# The flash of gamepad G holds IMAGE's firmware (the bytes after its header).
expect_flash_is_image() {
    local flash=$work/flash$1
    gadget flash "$1" "$flash"
    wait_until 20 test -f "$flash" || fail "gamepad $1 handed no flash back"
    local firmware=$(($(stat -c %s "$2") - HEADER_BYTES))
    tail -c +$((HEADER_BYTES + 1)) "$2" | cmp -n "$firmware" - "$flash" || fail "gamepad $1's flash is not $2's firmware"
}

expect_status() {
    [ "$2" -eq "$1" ] || fail "$3 ended with status $2, not $1"
}

expect_line() {
    grep -qxF -- "$1" "$2" || fail "$2 has no line \"$1\": $(cat "$2")"
}

expect_text() {
    grep -qF -- "$1" "$2" || fail "$2 does not say \"$1\": $(cat "$2")"
}

flash() {
    "$KORVAN_FLASH" "$@" >"$work/out" 2>"$work/err"
}

as_user() {
    setpriv --reuid="$USER_ID" --regid="$USER_ID" --clear-groups "$@"
}

udevd_start() {
    (SYSTEMD_IGNORE_CHROOT=1 exec -a systemd-udevd "$KORVAN_UDEVADM" >"$work/udevd.log" 2>&1) &
    own $!
    wait_until 20 test -S /run/udev/control || fail "udevd did not start: $(cat "$work/udevd.log")"
}

udev_settled() {
    SYSTEMD_IGNORE_CHROOT=1 "$KORVAN_UDEVADM" settle --timeout=20 || fail "udev did not settle"
}

# The cases, one function each.

case_ListShowsTheGamepadOnItsHidrawNode() {
    gadget_start
    node_there /dev/hidraw0
    flash list
    expect_status 0 $? "list"
    expect_line "/dev/hidraw0  model 0x1C41" "$work/out"
}

case_UpdateWritesTheImageIntoTheFlashAndTheGamepadRestarts() {
    shipped_image "$work/image.dat" 64K
    gadget_start
    node_there /dev/hidraw0
    flash update "$work/image.dat"
    expect_status 0 $? "update"
    expect_line "Gamepad at /dev/hidraw0, model 0x1C41." "$work/out"
    expect_flash_is_image 0 "$work/image.dat"
    node_gone /dev/hidraw0
}

case_UpdateAllWritesEveryGamepadOnTheBus() {
    shipped_image "$work/image.dat" 64K
    gadget_start --simulate=count=4
    node_there /dev/hidraw3
    flash update "$work/image.dat" --all --count 4
    expect_status 0 $? "update --all"
    expect_line "4 of 4 gamepads updated." "$work/out"
    for gamepad in 0 1 2 3; do
        expect_flash_is_image "$gamepad" "$work/image.dat"
    done
}

# Plugs the gamepad in once korvan-flash update --wait is waiting for it.
update_waits_for_the_gamepad() {
    shipped_image "$work/image.dat" 16K
    gadget_start --unplugged
    "$KORVAN_FLASH" update "$work/image.dat" --wait=60 -v >"$work/out" 2>"$work/err" &
    local updater=$!
    own "$updater"
    wait_until 20 grep -q "Waiting for the gamepad" "$work/out" || fail "korvan-flash did not wait: $(cat "$work/err")"
    gadget plug 0
    wait "$updater"
    expect_status 0 $? "update --wait"
    expect_text "m_DevicePath:/dev/hidraw0" "$work/err"
    expect_flash_is_image 0 "$work/image.dat"
}

case_WaitFindsAGamepadPluggedInLaterWithoutUdevd() {
    update_waits_for_the_gamepad
}

case_WaitFindsAGamepadPluggedInLaterWithUdevd() {
    udevd_start
    update_waits_for_the_gamepad
}

case_AnUnplugMidUpdateFailsAndTheGamepadComesBackUnderTheSameNode() {
    shipped_image "$work/image.dat" 64K
    gadget_start --simulate=unplug=write@100
    node_there /dev/hidraw0
    flash update "$work/image.dat"
    expect_status 1 $? "the unplugged update"
    expect_text "The connection to the gamepad was lost" "$work/err"
    node_gone /dev/hidraw0
    gadget plug 0 count=1
    node_there /dev/hidraw0
    flash update "$work/image.dat"
    expect_status 0 $? "the update after the re-plug"
    expect_line "Gamepad at /dev/hidraw0, model 0x1C41." "$work/out"
    expect_flash_is_image 0 "$work/image.dat"
}

case_AUserWithoutTheUdevRuleIsRefusedThePermission() {
    shipped_image "$work/image.dat" 16K
    gadget_start
    node_there /dev/hidraw0
    chmod 0755 "$work"
    as_user "$KORVAN_FLASH" update "$work/image.dat" >"$work/out" 2>"$work/err"
    expect_status 6 $? "update as a user"
    expect_text "cannot be opened: permission denied" "$work/err"
}

# logind's record of the seat's active session, which udev's uaccess builtin
# reads to grant a node to that session's user.
user_at_the_seat() {
    mkdir -p /run/systemd/seats
    printf 'ACTIVE=c1\nACTIVE_UID=%s\n' "$USER_ID" >/run/systemd/seats/seat0
}

case_UdevdWithoutThePackagesRuleLeavesTheUserAtTheSeatRefused() {
    shipped_image "$work/image.dat" 16K
    user_at_the_seat
    udevd_start
    gadget_start
    node_there /dev/hidraw0
    udev_settled
    chmod 0755 "$work"
    as_user "$KORVAN_FLASH" update "$work/image.dat" >"$work/out" 2>"$work/err"
    expect_status 6 $? "update as the user at the seat"
}

case_ThePackagesUdevRuleLetsTheUserAtTheSeatUpdate() {
    shipped_image "$work/image.dat" 16K
    user_at_the_seat
    mkdir -p /run/udev/rules.d
    cp "$KORVAN_UDEV_RULE" /run/udev/rules.d/
    udevd_start
    gadget_start
    node_there /dev/hidraw0
    udev_settled
    SYSTEMD_IGNORE_CHROOT=1 "$KORVAN_UDEVADM" info /dev/hidraw0 >"$work/udev-info"
    expect_text "uaccess" "$work/udev-info"
    chmod 0755 "$work"
    as_user "$KORVAN_FLASH" update "$work/image.dat" >"$work/out" 2>"$work/err"
    expect_status 0 $? "update as the user at the seat"
    expect_flash_is_image 0 "$work/image.dat"
}

case_ASecondUpdaterOnTheSameGamepadIsRefused() {
    shipped_image "$work/image.dat" 64K
    gadget_start --simulate=write-ms=5
    node_there /dev/hidraw0
    "$KORVAN_FLASH" update "$work/image.dat" -vv >"$work/first.out" 2>"$work/first.err" &
    local first=$!
    own "$first"
    wait_until 30 grep -q "^write chunk" "$work/first.err" || fail "the first update did not write: $(cat "$work/first.err")"
    flash update "$work/image.dat" --device /dev/hidraw0
    expect_status 8 $? "the second update"
    expect_text "is being updated by another program" "$work/err"
    wait "$first"
    expect_status 0 $? "the first update"
    expect_flash_is_image 0 "$work/image.dat"
}

case_TheSameNodeNamedTwiceIsAUsageError() {
    shipped_image "$work/image.dat" 16K
    gadget_start
    node_there /dev/hidraw0
    flash update "$work/image.dat" --device /dev/hidraw0 --device /dev/../dev/hidraw0
    expect_status 2 $? "update naming one node twice"
}

case_TraceAndExchangeLinesTellTheRealExchanges() {
    shipped_image "$work/image.dat" 16K
    gadget_start
    node_there /dev/hidraw0
    flash update "$work/image.dat" --trace "$work/trace" -vv
    expect_status 0 $? "update --trace -vv"
    expect_text "m_DevicePath:/dev/hidraw0" "$work/err"
    expect_text "model code: answered, 1 read" "$work/err"
    expect_text "end update: answered" "$work/err"
    expect_text "open read-write /dev/hidraw0" "$work/trace"
    # Every report sent was answered by one received.
    local sent received
    sent=$(grep -c '^ *[0-9.]* *out  00 ' "$work/trace")
    received=$(grep -c '^ *[0-9.]* *in  ' "$work/trace")
    [ "$sent" -gt 0 ] && [ "$sent" -eq "$received" ] || fail "$sent reports sent, $received received"
}

# The dialog's next state line, within 60 s.
next_state() {
    IFS= read -r -t 60 state <&"${dialog[0]}" || fail "the dialog showed no state after \"$state\""
    echo "shown: $state"
}

expect_state() {
    next_state
    [[ "$state" == $1 ]] || fail "the dialog showed \"$state\", not \"$1\""
}

case_TheDialogFollowsTheGamepadThroughAReplugAndUpdatesIt() {
    shipped_image "$work/image.dat" 16K
    gadget_start --unplugged
    mkdir -m 0700 "$work/runtime"
    coproc dialog {
        QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=disabled: \
            KORVAN_DRIVE_IMAGE=$work/image.dat exec "$KORVAN_UPDATE" 2>"$work/err"
    }
    local program=$!
    own "$program"
    state=
    expect_state "* | USB_Update disabled"
    gadget plug 0
    expect_state "* | USB_Update enabled"
    gadget unplug 0
    expect_state "* | USB_Update disabled"
    node_gone /dev/hidraw0
    gadget plug 0
    node_there /dev/hidraw0
    expect_state "* | USB_Update enabled"
    echo press >&"${dialog[1]}"
    until [ "$state" = "message: Updated successful!" ]; do
        next_state
    done
    until [[ "$state" == *" | Updated successful!" ]]; do
        next_state
    done
    echo close >&"${dialog[1]}"
    wait "$program"
    expect_status 0 $? "korvan-update"
    expect_flash_is_image 0 "$work/image.dat"
}

if [ "${1:-}" = one ]; then
    work=$2
    trap 'exit 1' TERM
    "case_$3"
    exit
fi

for name; do
    echo "[ RUN      ] Kernel.$name"
    work=$(mktemp -d)
    started=$(date +%s%N)
    timeout -k 5 "$CASE_LIMIT" bash "$0" one "$work" "$name" 2>&1
    status=$?
    [ "$status" -ne 124 ] || echo "FAILED: the case did not end within $CASE_LIMIT s"
    # What the case started ends with it; the gamepads leave the bus.
    [ ! -f "$work/pids" ] || while read -r pid; do kill "$pid" 2>/dev/null; done <"$work/pids"
    wait_until 20 test ! -e /dev/hidraw0 || echo "the gamepads stayed on the bus"
    rm -rf /run/udev /run/systemd
    took=$((($(date +%s%N) - started) / 1000000))
    if [ "$status" -eq 0 ]; then
        echo "[       OK ] Kernel.$name ($took ms)"
    else
        echo "[  FAILED  ] Kernel.$name ($took ms)"
    fi
done
