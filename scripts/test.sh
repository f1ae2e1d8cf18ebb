#!/usr/bin/env bash
# Sets up, builds and runs every test: the Windows programs' tests under Wine,
# then every test once under AddressSanitizer and UndefinedBehaviorSanitizer
# built with clang 15 and once built with GCC, once under ThreadSanitizer,
# and last each fuzz target for a few seconds. The Windows build comes first:
# the Linux tests that drive its programs through Wine's HID stack need it.
# The sources must be formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/format.sh --check
for preset in windows clang asan tsan fuzz; do
    echo "== tests under the $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
