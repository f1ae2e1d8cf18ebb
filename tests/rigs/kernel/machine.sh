#!/usr/bin/env bash
# Runs SCRIPT as root inside a QEMU machine (TCG) that boots Debian's own
# kernel with the gamepad's USB stack (unpack-machine.sh), over the host's /
# shared read-only under a writable overlay: the host's programs, libraries
# and build trees at their own paths. SHARE (a folder) is shared read-write at
# its own path for the script's results. The serial console is the machine's
# log, on standard output. Its status is the script's; without one (a kernel
# oops or panic ends the machine at once, as does TIME_LIMIT in seconds), 1
# with the reason.
#   machine.sh TOOLS SHARE TIME_LIMIT SCRIPT
set -euo pipefail

[ $# -eq 4 ] || {
    echo "usage: $0 TOOLS SHARE TIME_LIMIT SCRIPT" >&2
    exit 2
}
tools=$1
share=$(realpath "$2")
limit=$3
script=$4
rig=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$rig/../../.." && pwd)

initramfs=$(mktemp -d)
trap 'rm -rf "$initramfs"' EXIT
mkdir -p "$initramfs/root/bin" "$initramfs/root/modules" "$initramfs/root/proc" "$initramfs/root/sys" \
    "$initramfs/root/dev"
cp "$tools/busybox" "$initramfs/root/bin/busybox"
cp "$rig/init.sh" "$initramfs/root/init"
cp "$rig/modules" "$initramfs/root/modules.list"
cp "$tools"/modules/*.ko "$initramfs/root/modules/"
(cd "$initramfs/root" && find . | "$tools/busybox" cpio -o -H newc 2>/dev/null) >"$initramfs/initramfs.cpio"

rm -f "$share/status"
cp "$script" "$share/run"
started=$(date +%s)
status=0
# oops=panic and panic=-1: a kernel fault reboots at once, which -no-reboot
# turns into QEMU's end.
timeout --kill-after=5 "$limit" qemu-system-x86_64 -accel tcg -cpu max -m 1024 -smp 1 \
    -nographic -no-reboot -nodefaults -serial stdio \
    -kernel "$tools/vmlinux" -initrd "$initramfs/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 oops=panic quiet korvan_share=$share korvan_tree=$tree" \
    -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
    -virtfs local,path="$share",mount_tag=share,security_model=none,multidevs=remap ||
    status=$?
echo "machine.sh: QEMU ran $(($(date +%s) - started)) s"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "machine.sh: the machine did not end within $limit s"
    exit 1
fi
[ -f "$share/status" ] || {
    echo "machine.sh: the machine stopped before the script ended (QEMU status $status; see the log above)"
    exit 1
}
exit "$(cat "$share/status")"
