#!/usr/bin/env bash
# Sets up, builds and runs every test: the Windows programs' tests under Wine,
# then every test once under AddressSanitizer and UndefinedBehaviorSanitizer
# and once under ThreadSanitizer, and last each fuzz target for a few
# seconds. The Windows build comes first: the Linux tests that drive its
# programs through Wine's HID stack need it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
for preset in windows asan tsan fuzz; do
    echo "== tests under the $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
