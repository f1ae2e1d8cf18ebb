#!/usr/bin/env bash
# A hid.dll planted beside korvan-flash.exe or korvan-update.exe, as one in a
# downloads folder would be, is never loaded; the program still reaches the
# system's HID devices through the system's own hid.dll. One case per run:
#   planted-dll-cases.sh flash KORVAN_FLASH_EXE PLANTED_DLL WORK_FOLDER
#   planted-dll-cases.sh dialog KORVAN_UPDATE_EXE PLANTED_DLL WORK_FOLDER GAMEPAD_CHECK_EXE
# The planted DLL, once loaded, leaves a marker beside itself
# (planted/PlantedDll.cpp). The dialog needs an X display.
set -uo pipefail
case_name=$1
program=$2
planted=$3
work=$4/$case_name
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$program" "$planted" . || exit 1
program=./$(basename "$program")

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

says() {
    grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$1 does not say: $2"; }
}

# Wine names the marker after the DLL as the program asked for it, in
# whatever case.
no_marker() {
    local markers
    markers=$(find . -maxdepth 1 -iname '*.loaded')
    [ -z "$markers" ] || fail "$(basename "$program") loaded the planted DLL ($1): $markers"
}

case $case_name in
flash)
    # Wine's own HID devices are listed and opened, none is the gamepad.
    wine "$program" list >out 2>err
    status=$?
    no_marker "list"
    [ "$status" -eq 5 ] || { cat out err >&2; fail "korvan-flash list exited $status, not 5"; }
    says err "No gamepad in update mode found."
    ;;
dialog)
    check=$5
    wine "$program" >out 2>err &
    updater=$!
    # A disabled button: the dialog has looked for the gamepad and found none.
    wine "$check" dialog-button disabled 60 >check 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        kill "$updater" 2>/dev/null
        cat check out err >&2
        fail "the dialog did not show its button disabled"
    fi
    no_marker "the dialog"
    wine "$check" close-dialog >check 2>&1 || { cat check >&2; fail "the dialog could not be closed"; }
    wait "$updater"
    status=$?
    [ "$status" -eq 0 ] || { cat out err >&2; fail "korvan-update exited $status, not 0"; }
    ;;
*)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
