#!/usr/bin/env bash
# On a Linux desktop: sets up, builds korvan-update and starts the dialog
# against the emulated gamepad, in a folder holding a synthetic image to
# choose with the USB_Update button.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target korvan-update korvan-flash
root=$PWD/build/release
mkdir -p "$root/try"
"$root/korvan-flash" sample "$root/try/sample-256K.dat" --size 256K --force
cd "$root/try"
exec "$root/korvan-update" --simulate="frame-ms=0.25,erase-ms=5,write-ms=0.05" "$@"
