#!/usr/bin/env bash
# korvan-flash.exe end to end under Wine against the emulated gamepad, one
# case per run: flash-cases.sh KORVAN_FLASH_EXE WORK_FOLDER CASE.
# Each case checks the exit status and what the program said.
set -uo pipefail
flash=$1
work=$2/$3
case_name=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# run EXPECTED_STATUS ARGS...: runs the program, keeps its output in out/err.
run() {
    local expected=$1
    shift
    wine "$flash" "$@" >out 2>err
    local status=$?
    [ "$status" -eq "$expected" ] || { cat out err >&2; fail "korvan-flash $* exited $status, not $expected"; }
}

says() {
    grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$1 does not say: $2"; }
}

case $case_name in
success)
    run 0 sample fw.dat --size 64K
    run 0 update fw.dat --simulate
    says out "Gamepad at emulated/korvan-gamepad, model 0x1C41."
    says out "Updated successfully."
    [ ! -s err ] || fail "a success wrote to standard error: $(cat err)"
    ;;
fault)
    run 0 sample fw.dat --size 64K
    run 1 update fw.dat --simulate=unplug=write@5
    says err "while writing the chunk at flash offset 0x0000B8 (chunk 5)"
    ;;
refused)
    run 0 sample other.dat --size 16K --model 0x1C42
    run 4 update other.dat --simulate
    says err "firmware for model 0x1C42"
    ;;
usage)
    run 2 update --simulate
    says err "update needs a FILE"
    run 2 update fw.dat --wait=soon
    says err "is not a number of seconds"
    ;;
non-ascii-path)
    # The name reaches the program as UTF-16 and the file opens whatever the
    # system's ANSI code page is.
    mkdir -p 固件
    run 0 sample '固件\测试.dat' --size 16K
    [ -s 固件/测试.dat ] || fail "the sample did not land in 固件/测试.dat"
    run 0 info '固件\测试.dat'
    says out 'File:        固件\测试.dat'
    run 0 update '固件\测试.dat' --simulate
    says out "Updated successfully."
    ;;
*)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
