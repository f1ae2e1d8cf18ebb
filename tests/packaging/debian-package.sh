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

require_tool() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "skipped: $1 not found; it comes with the Debian package $2 (scripts/setup.sh installs it)"
        exit 77
    fi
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
    if [ ! -f "$scratch/info.txt" ]; then
        echo "skipped: no package was made (see the test that makes it)"
        exit 77
    fi
}

png_size() {
    # The width and height in a PNG's IHDR chunk, big-endian at bytes 16 to 23.
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

check_files() {
    local file size icon page
    for file in usr/bin/korvan-update usr/bin/korvan-flash usr/lib/udev/rules.d/69-korvan-gamepad.rules \
        usr/share/applications/io.github.korvan.Update.desktop \
        usr/share/metainfo/io.github.korvan.Update.metainfo.xml usr/share/bash-completion/completions/korvan-flash; do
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
    for library in libc6 libstdc++6 libudev1 libqt6core6 libqt6gui6 libqt6widgets6; do
        [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
            fail "Depends does not name $library"
    done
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
    stripped) require_package && check_stripped ;;
    flash-answers) require_package && check_flash_answers "$@" ;;
    maintainer-scripts) require_package && check_maintainer_scripts ;;
    *) echo "unknown check: $check" && exit 2 ;;
esac
[ "$failures" -eq 0 ]
