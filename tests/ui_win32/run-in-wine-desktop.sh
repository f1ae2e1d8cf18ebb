#!/usr/bin/env bash
# Runs a GoogleTest program of the Windows build in a Wine virtual desktop on
# an X server of its own: the desktop draws caption bars, and windows come and
# go there without waiting for a window manager.
#   run-in-wine-desktop.sh [--locale DIR/NAME] [--screenshots DIR]
#                          [--windows-path NAME=PATH]... PROGRAM [ARGUMENT]...
# --locale: DIR/NAME, the Unix locale NAME (e.g. zh_CN.UTF-8) Wine takes the
#   user's UI language from, kept in DIR: compiled there when missing, as
#   the system may not have it.
# --screenshots: where the program's screenshots go (KORVAN_SCREENSHOT_DIR):
#   it asks for one by making DIR/NAME.request and waits for DIR/NAME.png.
# --windows-path: exports NAME as the Windows form of the Unix path PATH.
# The Wine prefix comes from the environment (CTest's).
set -euo pipefail

if [ "${1:-}" != --on-display ]; then
    arguments=("$@")
    while [ $# -gt 0 ]; do
        case $1 in
        --locale)
            locales=$(dirname "$2")
            locale=$(basename "$2")
            if [ ! -d "$2" ]; then
                mkdir -p "$locales"
                localedef -i "${locale%%.*}" -f "${locale#*.}" "$2"
            fi
            export LOCPATH=$locales LANG=$locale LC_ALL=$locale
            shift 2
            ;;
        --screenshots | --windows-path) shift 2 ;;
        *) break ;;
        esac
    done
    exec "$(dirname "$0")/../support/on-own-display.sh" "$0" --on-display "${arguments[@]}"
fi
shift

shots=
while [ $# -gt 0 ]; do
    case $1 in
    --locale) shift 2 ;;
    --screenshots)
        shots=$2
        mkdir -p "$shots"
        export KORVAN_SCREENSHOT_DIR
        KORVAN_SCREENSHOT_DIR=$(winepath -w "$shots")
        shift 2
        ;;
    --windows-path)
        export "${2%%=*}=$(winepath -w "${2#*=}")"
        shift 2
        ;;
    *) break ;;
    esac
done
# The plain name may be a stand-in for ImageMagick's.
import=$(command -v import-im6.q16 || command -v import)

# Screenshot requests are files, not lines of output: the program's output
# reaches this script in blocks, not line by line.
take_requested_screenshots() {
    local request name
    for request in "$shots"/*.request; do
        [ -e "$request" ] || continue
        name=$(basename "$request" .request)
        "$import" -window root "png:$shots/$name.part"
        mv "$shots/$name.part" "$shots/$name.png"
        rm -f "$request"
    done
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
wine explorer "/desktop=korvan-$$,800x600" "$@" >"$log" 2>&1 &
program=$!
while kill -0 "$program" 2>/dev/null; do
    if [ -n "$shots" ]; then
        take_requested_screenshots
    fi
    sleep 0.05
done
wait "$program" || true
cat "$log"

# explorer does not hand on the program's exit status either: its summary
# lines tell it. At least one test must have passed and none failed.
grep -q '^\[  PASSED  \] [1-9]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"
