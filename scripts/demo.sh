#!/usr/bin/env bash
# Sets up, builds korvan-flash and updates the built-in emulated gamepad with
# a synthetic image, at a pace a person can watch.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target korvan-flash
flash=build/release/korvan-flash
image=build/release/sample-256K.dat
"$flash" sample "$image" --size 256K --force
"$flash" info "$image"
echo
"$flash" update "$image" --simulate="frame-ms=0.25,erase-ms=5,write-ms=0.05"
