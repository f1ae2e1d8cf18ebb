#!/usr/bin/env bash
# The cases of a GoogleTest program that runs once for all of them, each
# reported as a CTest test of its own.
#   gtest-shared-run.sh run LOG COMMAND [ARGUMENT]...
#       runs the program (COMMAND) once, its output kept in LOG; fails only
#       when it did not get through its cases (a crash, a sanitizer's report)
#   gtest-shared-run.sh case LOG PROGRAM [ARGUMENT]...
#       as gtest_discover_tests calls the program, through this script as its
#       emulator: lists the cases (--gtest_list_tests), or shows what LOG says
#       of the case --gtest_filter names; status 0 when it passed or skipped
set -uo pipefail

fail() {
    echo "gtest-shared-run.sh: $*" >&2
    exit 1
}

[ $# -ge 3 ] || fail "usage: $0 run|case LOG COMMAND [ARGUMENT]..."
mode=$1
log=$2
shift 2

case $mode in
run)
    rm -f "$log"
    "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    # GoogleTest's status for failed cases, which their own tests report.
    if [ "$status" -eq 1 ] && grep -q '^\[  FAILED  \] [0-9]* tests\?, listed below:' "$log"; then
        status=0
    fi
    exit "$status"
    ;;
case)
    program=$1
    name=
    for argument in "$@"; do
        case $argument in
        --gtest_list_tests) exec "$@" ;;
        --gtest_filter=*) name=${argument#--gtest_filter=} ;;
        esac
    done
    [ -n "$name" ] || fail "no case named for $program"
    [ -f "$log" ] || fail "no log of the run of $program: $log"
    # The lines from the case's start to its result, which the first line
    # after the start that ends in "] NAME (TIME)" gives.
    awk -v name="$name" '
        $0 == "[ RUN      ] " name { running = 1 }
        running { print }
        running && index($0, "] " name " (") {
            ended = 1
            exit !(index($0, "[       OK ]") == 1 || index($0, "[  SKIPPED ]") == 1)
        }
        END {
            if (!running) print "the case did not run" > "/dev/stderr"
            else if (!ended) print "the case did not end: the program stopped during it" > "/dev/stderr"
            if (!ended) exit 1
        }' "$log"
    ;;
*) fail "no mode $mode" ;;
esac
