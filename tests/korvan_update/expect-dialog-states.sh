#!/usr/bin/env bash
# Runs the probed korvan-update on the current display until it has shown as
# many dialog states as expected, then compares them with the expected ones,
# in order. It closes its dialog itself once it has shown them; it must then
# end with status 0.
#   expect-dialog-states.sh PROGRAM ARGUMENT... -- STATE...
# A state reads "TITLE | BUTTON-TEXT enabled" or "... disabled".
set -uo pipefail

program=$1
shift
arguments=()
while [ "$1" != -- ]; do
    arguments+=("$1")
    shift
done
shift
expected=$(printf '%s\n' "$@")

# The time limit only keeps a lost state from hanging the test.
shown=$(KORVAN_PROBE_STATES=$# timeout 60 "$program" "${arguments[@]}")
status=$?
if [ "$shown" != "$expected" ] || [ $status -ne 0 ]; then
    printf 'expected:\n%s\nshown (exit status %d):\n%s\n' "$expected" "$status" "$shown"
    exit 1
fi
printf '%s\n' "$shown"
