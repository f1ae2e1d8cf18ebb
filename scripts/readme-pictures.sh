#!/usr/bin/env bash
# Takes the pictures README.md shows again, into docs/pictures/: the tests
# that take them run (the Qt dialog's in the release build, the Win32
# dialog's under Wine in the Windows build), and the tests that compare
# them put each screenshot in its picture's place. Commit the pictures that
# changed. korvan-flash's bar and board in README.md are text:
# tests/cli/ReadmeTextPicturesTest.cpp prints the lines they should read.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# The preset, then the test programs that take its pictures.
take() {
    local preset=$1
    shift
    echo "== the pictures the $preset build takes"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target "$@"
    KORVAN_README_PICTURES=take ctest --preset "$preset" --tests-regex '^Readme\.Picture\.'
}
take release ui_qt_tests
take windows update_dialog_tests
git status --short docs/pictures
