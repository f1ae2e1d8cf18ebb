#!/bin/busybox sh
# The machine's first process, from its initramfs: loads the modules, puts
# the host's / (read-only, over 9p) under a writable overlay, mounts the
# results folder read-write at its host path, runs the script there in a
# chroot as root, records its status and powers off. The kernel command line
# names the results folder (korvan_share=PATH; the script is PATH/run) and
# the source tree the script runs from (korvan_tree=PATH).
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
share=$(sed -n 's/.*korvan_share=\([^ ]*\).*/\1/p' /proc/cmdline)
tree=$(sed -n 's/.*korvan_tree=\([^ ]*\).*/\1/p' /proc/cmdline)

stop() {
    echo "machine: $*"
    poweroff -f
}

grep -v '^#' /modules.list | while read -r module parameters; do
    # shellcheck disable=SC2086 # the parameters are words
    insmod "/modules/$module.ko" $parameters || echo "machine: insmod $module failed"
done
mkdir -p /host /layers /root
p9="trans=virtio,version=9p2000.L,msize=512000"
mount -t 9p -o "$p9,ro,cache=loose" host /host || stop "the host's / cannot be mounted"
mount -t tmpfs tmpfs /layers
mkdir -p /layers/upper /layers/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/layers/upper,workdir=/layers/work /root ||
    stop "no overlay over the host's /"
mount -t proc proc /root/proc
mount -t sysfs sysfs /root/sys
mount -t devtmpfs devtmpfs /root/dev
mount -t configfs configfs /root/sys/kernel/config
# Fresh /run and /tmp: the host's udev database and files are not the machine's.
mount -t tmpfs tmpfs /root/run
mount -t tmpfs tmpfs /root/tmp
mkdir -p /root/dev/pts /root/dev/shm
mount -t devpts devpts /root/dev/pts
mount -t tmpfs tmpfs /root/dev/shm
ln -sf /proc/self/fd /root/dev/fd
ln -sf /proc/self/fd/0 /root/dev/stdin
ln -sf /proc/self/fd/1 /root/dev/stdout
ln -sf /proc/self/fd/2 /root/dev/stderr
# Last: the tree and the folder may lie under one of the fresh mounts (a
# checkout in /tmp): the host's tree is seen again at its path.
case "$tree" in
/tmp/* | /run/*)
    mkdir -p "/root$tree"
    mount -o bind "/host$tree" "/root$tree" || stop "the source tree cannot be seen at $tree"
    ;;
esac
mkdir -p "/root$share"
mount -t 9p -o "$p9" share "/root$share" || stop "the results folder cannot be mounted"

chroot /root /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    /bin/bash "$share/run" </dev/null
echo $? >"/root$share/status"
sync
umount "/root$share"
stop "the script has ended"
