#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1024x768, 24 bits):
#   on-own-display.sh COMMAND [ARGUMENT]...
# The server takes the first free display number itself (-displayfd), where
# xvfb-run -a guesses one that another X server starting at the same moment,
# of this test run or of another, may take too.
set -euo pipefail

exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null </dev/null)
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
if ! read -r display <&"$numbers"; then
    echo "on-own-display.sh: Xvfb did not start" >&2
    exit 1
fi
exec {numbers}<&-

DISPLAY=:$display "$@"
