#!/usr/bin/env bash
# Boots the kernel machine once and runs the named kernel cases in it
# (cases.sh), their lines kept in LOG for each case's own test
# (gtest-shared-run.sh case). Without Linux, QEMU or the unpacked machine the
# cases are skipped with the reason (status 77); under CI=true that fails.
#   run-cases.sh LOG SHARE MACHINE UDEV RULE KORVAN_FLASH KORVAN_UPDATE GADGET CASE...
# SHARE: a folder for the machine's results; MACHINE: unpack-machine.sh's
# folder; UDEV: the unpacked udev package; RULE: the package's udev rule;
# KORVAN_UPDATE: the dialog driven from a pipe; GADGET: korvan-kernel-gamepad.
set -uo pipefail

[ $# -ge 9 ] || {
    echo "usage: $0 LOG SHARE MACHINE UDEV RULE KORVAN_FLASH KORVAN_UPDATE GADGET CASE..." >&2
    exit 2
}
log=$1 share=$2 machine=$3 udev=$4 rule=$5 flash=$6 update=$7 gadget=$8
shift 8
here=$(cd "$(dirname "$0")" && pwd)
rig=$(cd "$here/../rigs/kernel" && pwd)
rm -f "$log"

# Every case reported as not run, for REASON: skipped, or failed under CI.
not_run() {
    local verdict="[  SKIPPED ]" status=77
    if [ "${CI:-}" = true ]; then
        verdict="[  FAILED  ]" status=1
    fi
    for name; do
        printf '[ RUN      ] Kernel.%s\n%s\n%s Kernel.%s (0 ms)\n' "$name" "$reason" "$verdict" "$name"
    done >"$log"
    echo "$reason"
    exit "$status"
}

reason=
if [ "$(uname -s)" != Linux ]; then
    reason="the kernel machine needs Linux"
elif ! command -v qemu-system-x86_64 >/dev/null; then
    reason="qemu-system-x86_64 is not installed (scripts/setup.sh installs it)"
elif [ ! -f "$machine/vmlinux" ]; then
    reason="no kernel unpacked in $machine (scripts/setup.sh unpacks it)"
elif [ ! -x "$udev/bin/udevadm" ]; then
    reason="no udev unpacked in $udev (scripts/setup.sh unpacks it)"
fi
[ -z "$reason" ] || not_run "$@"

rm -rf "$share"
mkdir -p "$share"
{
    # The run's status is the cases' own, not the log's copy's.
    printf 'set -o pipefail\n'
    printf 'export KORVAN_FLASH=%q KORVAN_UPDATE=%q KORVAN_GADGET=%q\n' "$flash" "$update" "$gadget"
    printf 'export KORVAN_UDEVADM=%q KORVAN_UDEV_RULE=%q\n' "$udev/bin/udevadm" "$rule"
    printf 'bash %q' "$here/cases.sh"
    printf ' %q' "$@"
    printf ' 2>&1 | tee %q\n' "$share/log"
} >"$share/script"
# Two minutes a case at most, and the boot.
bash "$rig/machine.sh" "$machine" "$share" $((60 + 120 * $#)) "$share/script"
status=$?
cp "$share/log" "$log" 2>/dev/null
exit "$status"
