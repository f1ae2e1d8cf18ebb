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
echo "== one search for the gamepad, listed behind other HID interfaces (emulated)"
"$build/bench/bench_gamepad_search"
if [ -x "$build/bench/bench_dialog_arrival" ]; then
    echo "== the dialog's thread busy when the gamepad arrives (emulated, USB full-speed model, behind other interfaces)"
    "$build/bench/bench_dialog_arrival"
fi
echo "== updates against the USB full-speed model"
"$build/bench/bench_update_wire"
echo "== four gamepads updated at once against one (korvan-flash update --all, USB full-speed model)"
"$build/bench/bench_update_several" "$build/korvan-flash"
echo "== korvan-flash update's bar drawn to a pseudo-terminal against --quiet"
"$build/bench/bench_terminal_drawing" "$build/korvan-flash"
echo "== a 256 KiB update through the web page beside korvan-flash, the page's weight and start"
if [ -x /usr/lib/chromium/chromium ] && command -v em++ >/dev/null; then
    cmake --preset web >/dev/null
    cmake --build --preset web
    python3 bench/web_page_bench.py --korvan-flash "$build/korvan-flash"
else
    echo "not measured: Chromium or emscripten is not installed"
fi
echo "== peak memory of korvan-flash update --simulate"
"$build/bench/bench_update_memory" "$build/korvan-flash"
if [ -x "$build/bench/bench_hid_exchange" ]; then
    echo "== one exchange through each HID backend"
    "$build/bench/bench_hid_exchange"
fi
if [ -x "$build/bench/bench_kernel_update" ]; then
    echo "== one exchange and a whole update through the real kernel (QEMU machine), the FUSE node and the emulated bus"
    if command -v qemu-system-x86_64 >/dev/null && [ -f build/tools/kernel/vmlinux ]; then
        "$build/bench/bench_kernel_update"
    else
        echo "not measured: QEMU or the unpacked kernel is missing (scripts/setup.sh)"
    fi
fi
if [ -x "$build/bench/bench_wine_hid_exchange" ]; then
    echo "== one exchange through the Win32 backend under Wine, beside the hidraw backend on the same node"
    if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v umockdev-wrapper >/dev/null; then
        cmake --preset windows >/dev/null
        cmake --build --preset windows --target bench_win32_hid_exchange gamepad-check
        umockdev-wrapper "$build/bench/bench_wine_hid_exchange"
    else
        echo "not measured: the mingw-w64 compilers or umockdev are not installed"
    fi
fi
