#!/bin/sh
# run-tool.sh TOOL DEBIAN-PACKAGE [ARGUMENT...]: runs TOOL with the arguments,
# or, where TOOL is not installed, says which package brings it and exits 77
# (the test is skipped).
tool=$1 package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool not found; it comes with the Debian package $package (scripts/setup.sh installs it)"
    exit 77
fi
exec "$tool" "$@"
