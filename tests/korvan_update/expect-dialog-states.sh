#!/usr/bin/env bash
# Runs the probed korvan-update on the current display until it has shown as
# many dialog states as expected, then compares them with the expected ones,
# in order. It closes its dialog itself once it has shown them; it must then
# end with status 0.
#   expect-dialog-states.sh [--plug-when-shown] PROGRAM ARGUMENT... -- STATE...
# A state reads "TITLE | BUTTON-TEXT enabled" or "... disabled".
# --plug-when-shown: the program also gets --simulate=plug-when=FILE, and FILE
# is made once the first state has been shown, so that the emulated gamepad
# arrives only after the dialog was seen without it, however long it took to
# start.
set -uo pipefail

plug_when=
if [ "$1" = --plug-when-shown ]; then
    shift
    folder=$(mktemp -d) || exit 1
    trap 'rm -rf "$folder"' EXIT
    plug_when=$folder/shown
fi
program=$1
shift
arguments=()
while [ "$1" != -- ]; do
    arguments+=("$1")
    shift
done
shift
[ -z "$plug_when" ] || arguments+=("--simulate=plug-when=$plug_when")
expected=$(printf '%s\n' "$@")

# The time limit only keeps a lost state from hanging the test.
shown=
while IFS= read -r state; do
    shown+=${shown:+$'\n'}$state
    [ -z "$plug_when" ] || touch "$plug_when"
done < <(KORVAN_PROBE_STATES=$# exec timeout 60 "$program" "${arguments[@]}")
wait $!
status=$?
if [ "$shown" != "$expected" ] || [ $status -ne 0 ]; then
    printf 'expected:\n%s\nshown (exit status %d):\n%s\n' "$expected" "$status" "$shown"
    exit 1
fi
printf '%s\n' "$shown"
