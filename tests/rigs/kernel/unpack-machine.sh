#!/usr/bin/env bash
# Unpacks what the kernel machine boots into FOLDER, from Debian's packages
# and without installing them: the kernel image as an ELF vmlinux (QEMU boots
# it directly, sparing the decompression), the modules the machine loads, and
# a static busybox for its initramfs. Nothing goes to the host's /boot or
# /lib/modules. Quick when FOLDER is complete.
#   unpack-machine.sh FOLDER
set -euo pipefail

[ $# -eq 1 ] || {
    echo "usage: $0 FOLDER" >&2
    exit 2
}
folder=$1
rig=$(cd "$(dirname "$0")" && pwd)
[ -f "$folder/vmlinux" ] && [ -x "$folder/busybox" ] && [ -d "$folder/modules" ] && exit 0

# The kernel that linux-image-amd64 stands for, unsigned (the same image).
kernel=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-.*-amd64\)$/\1/p' | head -n 1)
[ -n "$kernel" ] || {
    echo "unpack-machine.sh: apt knows no linux-image-amd64" >&2
    exit 1
}
downloads=$(mktemp -d)
trap 'rm -rf "$downloads"' EXIT
download() { (cd "$downloads" && apt-get download -q "$kernel-unsigned" busybox-static 2>/dev/null); }
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Stale package lists name versions the mirror no longer has.
download || {
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    download
}
mkdir -p "$downloads/root"
for package in "$downloads"/*.deb; do
    dpkg-deb -x "$package" "$downloads/root"
done

rm -rf "$folder"
mkdir -p "$folder/modules"
cp "$downloads/root/bin/busybox" "$folder/busybox"
modules=$(echo "$downloads"/root/lib/modules/*)
grep -v '^#' "$rig/modules" | while read -r module _; do
    file=$(find "$modules" -name "$module.ko" -print -quit)
    [ -n "$file" ] || {
        echo "unpack-machine.sh: $kernel has no module $module" >&2
        exit 1
    }
    cp "$file" "$folder/modules/"
done

# The bzImage carries the kernel as XZ data after its set-up code: the first
# offset where that unpacks is the ELF image.
image=$(echo "$downloads"/root/boot/vmlinuz-*)
is_elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; }
for offset in $(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$image" | cut -d: -f1); do
    # xz complains of the bytes after its stream; the ELF magic tells.
    tail -c +$((offset + 1)) "$image" | xz -dc >"$downloads/vmlinux" 2>/dev/null || true
    ! is_elf "$downloads/vmlinux" || break
done
is_elf "$downloads/vmlinux" || {
    echo "unpack-machine.sh: no ELF kernel inside $image" >&2
    exit 1
}
mv "$downloads/vmlinux" "$folder/vmlinux"
echo "$kernel" >"$folder/kernel"
