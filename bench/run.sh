#!/usr/bin/env bash
# Builds the optimized tree and runs every benchmark; figures go to standard
# output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
build=build/release
echo "== host cost of a whole update, per chunk (emulated gamepad, zero device time)"
"$build/bench/bench_update_host_cost"
echo "== updates against the USB full-speed model"
"$build/bench/bench_update_wire"
echo "== peak memory of korvan-flash update --simulate"
"$build/bench/bench_update_memory" "$build/korvan-flash"
if [ -x "$build/bench/bench_hid_exchange" ]; then
    echo "== one exchange through each HID backend"
    "$build/bench/bench_hid_exchange"
fi
