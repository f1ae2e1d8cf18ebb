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
long-path)
    # An image in a folder whose full path is over 260 characters, by its full
    # path. Windows lets such a path through only to a long-path-aware
    # program (the manifest) on a system that allows them; Wine opens it for
    # any program, so here the case shows the path reaches the file intact.
    deep=$(printf 'a-folder-deep-down-where-images-are-kept-%s/' 1 2 3 4 5)
    mkdir -p "$deep"
    # winepath cuts its answers at 260 characters: it converts only the start.
    image="$(winepath -w "$PWD")\\${deep//\//\\}fw.dat"
    [ ${#image} -gt 260 ] || fail "the image's path is only ${#image} characters long"
    run 0 sample "$image" --size 16K
    [ -s "$deep/fw.dat" ] || fail "the sample did not land in $deep"
    run 0 info "$image"
    says out "Verdict:     accepted by this updater"
    run 0 update "$image" --simulate
    says out "Updated successfully."
    ;;
interrupted)
    # Wine turns a SIGINT of the program's process into the console's Ctrl-C
    # event; a second one must not end the program either.
    run 0 sample fw.dat --size 256K
    wine "$flash" update fw.dat --simulate=write-ms=2 >out 2>err &
    pid=$!
    for _ in $(seq 600); do
        grep -q "Writing 10%" out && break
        kill -0 "$pid" 2>/dev/null || { cat out err >&2; fail "the update ended before it was interrupted"; }
        sleep 0.1
    done
    kill -INT "$pid"
    kill -INT "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq 130 ] || { cat out err >&2; fail "an interrupted update exited $status, not 130"; }
    says err "Interrupted while writing the chunk at flash offset"
    says err "Run the update again."
    ;;
no-system-hid)
    # Wine's hid.dll turned off: no gamepad can be found, and the message
    # says why.
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;hid=d" run 5 list
    says err "The system's HID functions could not be loaded (hid.dll could not be loaded from the system folder: "
    ;;
closed-output)
    # Output nobody reads fails to be written; the update goes on to its end.
    run 0 sample fw.dat --size 64K
    { wine "$flash" update fw.dat --simulate --trace trace 2>err; echo $? >status; } | head -c 0
    [ "$(cat status)" -eq 0 ] || { cat err >&2; fail "an update with its output closed exited $(cat status)"; }
    # The last line: the gamepad's answer to the end command (07).
    tail -n 1 trace | grep -q "^ *[0-9.]*  in  00 00 05 00 00 07 " || fail "the update did not end: $(tail -n 1 trace)"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
