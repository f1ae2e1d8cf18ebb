#!/bin/sh
# run-tool.sh TOOL DEBIAN-PACKAGE [ARGUMENT...]: runs TOOL with the arguments,
# or, where TOOL is not installed, says which package brings it and exits 77
# (the test is skipped), except under CI, where every check must run.
tool=$1 package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool not found; it comes with the Debian package $package (scripts/setup.sh installs it)"
    if [ "${CI:-}" = true ]; then
        echo "FAIL: CI=true, and every check must run there"
        exit 1
    fi
    exit 77
fi
exec "$tool" "$@"
