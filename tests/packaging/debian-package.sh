#!/usr/bin/env bash
# The Debian package, made by cpack and looked at as dpkg sees it.
#
#   debian-package.sh make SCRATCH BUILD-DIR VERSION
#       makes the package of BUILD-DIR in SCRATCH (emptied first) and unpacks
#       it there: root/ (dpkg -x), control/ (dpkg -e), contents.txt (dpkg -c),
#       info.txt (dpkg -I)
#   debian-package.sh CHECK SCRATCH [ARGUMENT...]
#       one check of the unpacked package; skipped (77) when none was made
set -uo pipefail

check=$1 scratch=$2
shift 2
root=$scratch/root
control=$scratch/control
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A check this machine cannot make is skipped (77), except under CI, where
# a skipped check would hide that it never ran.
skip() {
    echo "skipped: $*"
    if [ "${CI:-}" = true ]; then
        echo "FAIL: CI=true, and every check must run there"
        exit 1
    fi
    exit 77
}

require_tool() {
    command -v "$1" >/dev/null 2>&1 ||
        skip "$1 not found; it comes with the Debian package $2 (scripts/setup.sh installs it)"
}

require_root() {
    [ "$(id -u)" -eq 0 ] || skip "$1 needs root (a private mount namespace)"
}

make_package() {
    local build=$1 version=$2
    require_tool cpack cmake
    require_tool dpkg-deb dpkg
    require_tool dpkg-shlibdeps dpkg-dev
    rm -rf "$scratch"
    mkdir -p "$scratch/out"
    if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
        cat "$scratch/cpack.log"
        fail "cpack did not make the package"
        return
    fi
    local expected
    expected=korvan-update_${version}_$(dpkg --print-architecture).deb
    if [ ! -f "$scratch/out/$expected" ]; then
        fail "no $expected; cpack made: $(cd "$scratch/out" && ls ./*.deb 2>/dev/null)"
        return
    fi
    dpkg-deb -x "$scratch/out/$expected" "$root"
    dpkg-deb -e "$scratch/out/$expected" "$control"
    dpkg-deb -c "$scratch/out/$expected" >"$scratch/contents.txt"
    dpkg-deb -I "$scratch/out/$expected" >"$scratch/info.txt"
    echo "made $scratch/out/$expected"
}

require_package() {
    [ -f "$scratch/info.txt" ] || skip "no package was made (see the test that makes it)"
}

package_file() {
    ls "$scratch"/out/*.deb
}

png_size() {
    # The width and height in a PNG's IHDR chunk, big-endian at bytes 16 to 23.
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

check_files() {
    local file size icon page
    for file in usr/bin/korvan-update usr/bin/korvan-flash usr/lib/udev/rules.d/69-korvan-gamepad.rules \
        usr/share/applications/io.github.korvan.Update.desktop \
        usr/share/metainfo/io.github.korvan.Update.metainfo.xml usr/share/bash-completion/completions/korvan-flash \
        usr/share/zsh/vendor-completions/_korvan-flash usr/share/fish/vendor_completions.d/korvan-flash.fish; do
        [ -f "$root/$file" ] || fail "/$file is missing"
    done
    for page in korvan-flash korvan-update; do
        file=usr/share/man/man1/$page.1.gz
        if [ ! -f "$root/$file" ]; then
            fail "/$file is missing"
        elif ! gzip -dc "$root/$file" | grep -q '^\.TH '; then
            fail "/$file is no gzipped manual page"
        fi
    done
    for size in 16 32 48 64 128 256; do
        icon=usr/share/icons/hicolor/${size}x${size}/apps/korvan-update.png
        if [ ! -f "$root/$icon" ]; then
            fail "/$icon is missing"
        elif [ "$(png_size "$root/$icon")" != "${size}x${size}" ]; then
            fail "/$icon is $(png_size "$root/$icon") pixels"
        fi
    done
}

check_paths() {
    local path
    while read -r path; do
        case $path in
            ./ | ./usr/) ;;
            ./usr/local/*) fail "$path is under /usr/local" ;;
            ./usr/*) ;;
            *) fail "$path is outside /usr" ;;
        esac
    done < <(awk '{ print $6 }' "$scratch/contents.txt")
}

check_depends() {
    local depends library
    depends=$(sed -n 's/^Depends: //p' "$control/control")
    echo "Depends: $depends"
    for library in libc6 libstdc++6 libudev1 libsystemd0 libqt6core6 libqt6gui6 libqt6widgets6; do
        [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
            fail "Depends does not name $library"
    done
    # A sanitizer's runtime in Depends means the package was made from a
    # test build, not from what users are to run.
    [[ "$depends" =~ lib(asan|tsan|ubsan|lsan) ]] && fail "Depends names a sanitizer's runtime: ${BASH_REMATCH[0]}"
}

# lintian, Debian's own package checker, at its most exacting (info,
# pedantic and experimental tags too): every tag it reports must be one the
# project accepted, for the reason written beside it. An accepted tag that is
# not reported is only noted: some come from the bytes of the machine code,
# which differ from build to build (a sanitizer's, a later change's).
check_lintian() {
    local accepted=$1 reported expected
    require_tool lintian lintian
    reported=$(lintian --display-info --pedantic --display-experimental --no-override --tag-display-limit 0 \
        "$(package_file)" 2>&1 | sed -nE 's/^[EWIPX]: [^ ]+( [a-z]+)?: ([^ ]+).*/\2/p' | sort -u)
    expected=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$accepted" | awk '{ print $1 }' | sort -u)
    echo "lintian reports: $(echo $reported)"
    while read -r tag; do
        [ -z "$tag" ] || grep -qxF "$tag" <<<"$expected" || fail "lintian reports $tag, which is not accepted"
    done <<<"$reported"
    while read -r tag; do
        [ -z "$tag" ] || grep -qxF "$tag" <<<"$reported" || echo "note: $tag is accepted but not reported by this build"
    done <<<"$expected"
}

# Recommends: what the package works better with, and names.
check_recommends() {
    local recommends package
    recommends=$(sed -n 's/^Recommends: //p' "$control/control")
    echo "Recommends: $recommends"
    for package in "$@"; do
        [[ ", $recommends," == *", $package,"* ]] || fail "Recommends does not name $package"
    done
    grep -qE '^Homepage: https://' "$control/control" || fail "no Homepage field"
}

# The copyright file and the changelog Debian asks for, the changelog's
# latest entry and the metainfo's releases being of this package's version.
check_documents() {
    local docs=$root/usr/share/doc/korvan-update version latest
    version=$(sed -n 's/^Version: //p' "$control/control")
    grep -qE '^Copyright: [0-9, -]+ the Korvan Update authors$' "$docs/copyright" 2>/dev/null ||
        fail "the copyright file does not name the Korvan Update authors"
    grep -q 'All rights reserved' "$docs/copyright" 2>/dev/null || fail "the copyright file does not reserve the rights"
    latest=$(gzip -dc "$docs/changelog.gz" 2>/dev/null | sed -nE '1s/^korvan-update \(([^)]*)\).*/\1/p')
    [ "$latest" = "$version" ] || fail "the changelog's latest entry is of version '$latest', the package's is $version"
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/io.github.korvan.Update.metainfo.xml" ||
        fail "the metainfo has no release $version"
}

# The package installed with apt and purged again, in a throwaway copy of
# this system (an overlay on /, in a private mount namespace): it installs
# with the dependencies it names, korvan-flash runs from /usr/bin, and
# purging leaves none of its files behind.
check_install_remove() {
    require_root "installing into a throwaway root"
    require_tool unshare util-linux
    local overlay=$scratch/overlay
    rm -rf "$overlay"
    mkdir -p "$overlay/upper" "$overlay/work" "$overlay/root"
    cp "$(package_file)" "$overlay/korvan-update.deb"
    unshare -m --propagation private bash -s "$overlay" <<'SCRIPT' || fail "install and purge in a throwaway root failed"
set -euo pipefail
overlay=$1 root=$1/root
mount -t overlay overlay -o "lowerdir=/,upperdir=$overlay/upper,workdir=$overlay/work" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
cp "$overlay/korvan-update.deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get install -y -q /tmp/korvan-update.deb
in_root dpkg-query -W -f='${Status}
' korvan-update | grep -qx 'install ok installed'
in_root korvan-flash --version
files=$(in_root dpkg-query -L korvan-update)
in_root apt-get purge -y -q korvan-update
if in_root dpkg-query -W -f='${Status}
' korvan-update 2>/dev/null | grep -q installed; then
    echo "still installed after the purge"
    exit 1
fi
left=0
while read -r file; do
    if [ -n "$file" ] && [ -e "$root$file" ] && [ ! -d "$root$file" ]; then
        echo "left behind: $file"
        left=1
    fi
done <<<"$files"
exit $left
SCRIPT
    rm -rf "$overlay"
}

# The udev rule as udev itself reads it: udevadm test, on gamepads described
# to udev by a umockdev test bed, with only the package's rules in place.
# The rule must parse without a complaint and tag the gamepad's hidraw node,
# and only it, for the user at the seat.
check_udev_rule() {
    local udevadm=$1 work=$scratch/udev output case vendor product expected tagged
    [ -x "$udevadm" ] || skip "no udevadm at $udevadm (scripts/setup.sh unpacks it from udev's package)"
    require_root "testing the udev rule"
    require_tool umockdev-run umockdev
    require_tool unshare util-linux
    rm -rf "$work"
    mkdir -p "$work/rules" "$work/host-dev"
    cp "$root"/usr/lib/udev/rules.d/*.rules "$work/rules/"
    for case in "4e51 0b73 tagged" "4e51 0b74 untagged" "045e 0b73 untagged"; do
        read -r vendor product expected <<<"$case"
        hidraw_description "$vendor" "$product" >"$work/device.umockdev"
        output=$(unshare -m --propagation private bash -s "$work" "$udevadm" <<'SCRIPT' 2>&1
set -euo pipefail
work=$1 udevadm=$2
for folder in /usr/lib/udev/rules.d /lib/udev/rules.d /etc/udev/rules.d; do
    if [ -d "$folder" ]; then
        mount --bind "$work/rules" "$folder"
    fi
done
# udevadm writes its database under /run/udev and links under /dev: both
# go to scratch space here.
mount -t tmpfs tmpfs /run
mount --rbind /dev "$work/host-dev"
mount -t tmpfs tmpfs /dev
touch /dev/null
mount --bind "$work/host-dev/null" /dev/null
umockdev-run -d "$work/device.umockdev" -- "$udevadm" test --action=add /sys/class/hidraw/hidraw0
SCRIPT
        )
        grep -q "Reading rules file: .*/69-korvan-gamepad.rules" <<<"$output" ||
            { fail "udevadm did not read the rule for $vendor:$product:"$'\n'"$output"; continue; }
        grep -E "69-korvan-gamepad.rules:[0-9]+" <<<"$output" && fail "udevadm complains about the rule"
        tagged=untagged
        grep -qE '^TAGS=.*:uaccess:' <<<"$output" && tagged=tagged
        [ "$tagged" = "$expected" ] || fail "the hidraw node of $vendor:$product is $tagged, expected $expected"
    done
    rm -rf "$work"
}

# A USB gamepad with its HID interface and hidraw node, in umockdev's format.
hidraw_description() {
    local vendor=$1 product=$2 usb=/devices/pci0000:00/0000:00:14.0/usb1/1-1
    local hid=$usb/1-1:1.0/0003:${vendor^^}:${product^^}.0001
    printf 'P: %s\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=%s\nA: idProduct=%s\n\n' "$usb" "$vendor" "$product"
    printf 'P: %s\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceClass=03\n\n' "$usb/1-1:1.0"
    printf 'P: %s\nE: SUBSYSTEM=hid\nE: HID_ID=0003:0000%s:0000%s\n\n' "$hid" "${vendor^^}" "${product^^}"
    printf 'P: %s\nE: SUBSYSTEM=hidraw\nE: MAJOR=241\nE: MINOR=0\nE: DEVNAME=hidraw0\n' "$hid/hidraw/hidraw0"
}

check_stripped() {
    local program
    require_tool readelf binutils
    for program in "$root"/usr/bin/*; do
        readelf -S -W "$program" | grep -qE '\.(symtab|debug_info)' && fail "${program#"$root"} carries symbols"
    done
}

check_flash_answers() {
    local option output status
    for option in "$@"; do
        output=$("$root/usr/bin/korvan-flash" "$option" 2>&1)
        status=$?
        if [ "$status" -ne 0 ]; then
            fail "korvan-flash $option ended with status $status: $output"
        elif [ -z "$output" ]; then
            fail "korvan-flash $option printed nothing"
        fi
    done
}

# Each maintainer script runs against a udevadm that records its calls and
# fails: the script must succeed all the same, and call it only while udev
# runs on this machine.
check_maintainer_scripts() {
    local fake=$scratch/fake-bin calls=$scratch/udevadm-calls script action expected
    mkdir -p "$fake"
    printf '#!/bin/sh\necho "$*" >>"%s"\nexit 1\n' "$calls" >"$fake/udevadm"
    chmod +x "$fake/udevadm"
    if [ -S /run/udev/control ]; then
        expected=$'control --reload-rules\ntrigger --subsystem-match=hidraw'
    else
        expected=""
    fi
    for script in postinst:configure postrm:remove; do
        action=${script#*:} script=${script%:*}
        [ -x "$control/$script" ] || { fail "no executable $script"; continue; }
        rm -f "$calls"
        PATH=$fake:/usr/bin:/bin "$control/$script" "$action" || fail "$script $action failed"
        [ "$(cat "$calls" 2>/dev/null)" == "$expected" ] ||
            fail "$script $action called udevadm with: $(cat "$calls" 2>/dev/null)"
        PATH=/nonexistent /bin/sh "$control/$script" "$action" || fail "$script $action failed without udevadm"
    done
    rm -f "$calls"
    PATH=$fake:/usr/bin:/bin "$control/postinst" abort-upgrade || fail "postinst abort-upgrade failed"
    [ ! -e "$calls" ] || fail "postinst abort-upgrade called udevadm"
}

case $check in
    make) make_package "$@" ;;
    files) require_package && check_files ;;
    paths) require_package && check_paths ;;
    depends) require_package && check_depends ;;
    recommends) require_package && check_recommends "$@" ;;
    documents) require_package && check_documents ;;
    stripped) require_package && check_stripped ;;
    flash-answers) require_package && check_flash_answers "$@" ;;
    maintainer-scripts) require_package && check_maintainer_scripts ;;
    lintian) require_package && check_lintian "$@" ;;
    install-remove) require_package && check_install_remove ;;
    udev-rule) require_package && check_udev_rule "$@" ;;
    *) echo "unknown check: $check" && exit 2 ;;
esac
[ "$failures" -eq 0 ]
