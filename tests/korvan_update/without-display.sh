#!/usr/bin/env bash
# korvan-update started where no window can be shown: it must tell why in
# words and end with a status, never abort. DISPLAY, WAYLAND_DISPLAY and
# QT_QPA_PLATFORM are unset unless the case sets one.
#   without-display.sh PROGRAM CASE [VERSION]
# Cases: no-display, unknown-option, help, version (VERSION: the one it
# should print), display-not-answering.
set -uo pipefail

program=$1
case_name=$2
version=${3:-}
no_display="korvan-update: no display: set DISPLAY or WAYLAND_DISPLAY, or run it in a desktop session."
not_started="korvan-update: the window system did not start: check DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM,\
 or run it in a desktop session."
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$out" 2>"$err"
    status=$?
}

# Fails the test with what the program wrote unless `condition` holds.
expect() {
    if ! eval "$1"; then
        printf 'not so: %s\nexit status %d\nstandard output:\n%s\nstandard error:\n%s\n' \
            "$1" "$status" "$(cat "$out")" "$(cat "$err")"
        exit 1
    fi
}

case $case_name in
no-display)
    run "$program" --simulate
    expect '[ $status -eq 1 ]'
    expect '[ "$(cat "$err")" = "$no_display" ]'
    expect '[ ! -s "$out" ]'
    ;;
unknown-option)
    run "$program" --bogus
    expect '[ $status -eq 2 ]'
    expect '[ "$(head -n 1 "$err")" = "korvan-update: unknown argument \"--bogus\"" ]'
    expect 'grep -q "^Usage: korvan-update " "$err"'
    ;;
help)
    run "$program" --help
    expect '[ $status -eq 0 ]'
    expect '[ "$(head -n 1 "$out")" = "Usage: korvan-update [--simulate[=SETTINGS]] [--verbose]" ]'
    expect '[ ! -s "$err" ]'
    ;;
version)
    run "$program" --version
    expect '[ $status -eq 0 ]'
    expect '[ "$(cat "$out")" = "korvan-update $version" ]'
    expect '[ ! -s "$err" ]'
    ;;
display-not-answering)
    # A display number no X server serves here.
    display=4242
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    run env DISPLAY=":$display" "$program" --simulate
    expect '[ $status -eq 1 ]'
    expect '[ "$(tail -n 1 "$err")" = "$not_started" ]'
    expect '! grep -q "Reinstalling" "$err"'
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
