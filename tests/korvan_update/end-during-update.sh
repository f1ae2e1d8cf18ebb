#!/usr/bin/env bash
# Asks the probed korvan-update to end (SIGNAL) while it writes the emulated
# gamepad: it must stop between two exchanges, say so on standard error, close
# its dialog and end with status 0, instead of being cut off by the signal.
#   end-during-update.sh PROGRAM KORVAN-FLASH SIGNAL
set -uo pipefail
program=$1 korvan_flash=$2 signal=$3

folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
# Large enough that erasing and writing outlast the signal's way in.
"$korvan_flash" sample "$folder/image.dat" --size 1M >/dev/null || exit 1

coproc probed { KORVAN_PROBE_UPDATE_WITH=$folder/image.dat exec timeout 120 "$program" --simulate 2>"$folder/err"; }
pid=$probed_PID
if ! IFS= read -r -u "${probed[0]}" said || [ "$said" != writing ]; then
    echo "the update did not start writing"; cat "$folder/err"; exit 1
fi
kill -s "$signal" "$pid"
wait "$pid"
status=$?
err=$(cat "$folder/err")
expected="korvan-update: asked to end, the update stopped between two exchanges"
if [ $status -ne 0 ] || [[ "$err" != *"$expected"* ]]; then
    printf 'exit status %d, standard error:\n%s\n' "$status" "$err"
    exit 1
fi
printf '%s\n' "$err"
