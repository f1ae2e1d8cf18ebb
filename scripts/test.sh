#!/usr/bin/env bash
# Sets up, builds and runs every test: the web page built first (the Linux
# builds' tests load it in headless Chromium), the Windows programs' tests under Wine,
# then every test once under AddressSanitizer and UndefinedBehaviorSanitizer
# built with clang 15 (with each fuzz target fuzzed for a few seconds) and
# once built with GCC, once under ThreadSanitizer, and last the release
# build: the Debian package it makes, checked, korvan-flash and korvan-update
# on the real kernel in a QEMU machine, and the benchmarks built. The
# Windows build comes first: the Linux tests that drive its programs through
# Wine's HID stack need it. The sources must be formatted as .clang-format
# says.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/format.sh --check
echo "== the web page, which the Linux builds' tests load in Chromium"
cmake --preset web >/dev/null
cmake --build --preset web
for preset in windows clang asan tsan; do
    echo "== tests under the $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
echo "== the release build: its Debian package, the real kernel in a machine, and the benchmarks"
cmake --preset release >/dev/null
cmake --build --preset release --target korvan_installed_files korvan_kernel_tests korvan_benchmarks
ctest --preset release --label-regex '^(package|kernel)$'
