#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# and unpacks udev's udevadm for the test of the udev rule. Quick when
# everything is there already.
set -euo pipefail

packages=(
    cmake
    ninja-build
    g++
    googletest
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    zlib1g-dev
    nlohmann-json3-dev
    pkg-config
    libudev-dev
    # Keeping the machine up during an update: logind's inhibitor lock over
    # the system bus with sd-bus; tested against logind mocked on a private
    # bus.
    libsystemd-dev
    dbus-daemon
    python3-dbusmock
    libcli11-dev
    libfuse3-dev
    umockdev
    libumockdev-dev
    qt6-base-dev
    # The check of the app icon's pictures against their SVG.
    qt6-svg-dev
    # Qt's own translations, which the dialog loads for the user's language.
    qt6-translations-l10n
    libfontconfig-dev
    fonts-wqy-microhei
    xvfb
    xauth
    # The Windows programs: cross-built with mingw-w64, tested under Wine.
    g++-mingw-w64-x86-64-posix
    gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    wine
    wine64
    fonts-wine
    imagemagick
    zip
    # Authenticode signatures of the Windows programs, and the throwaway
    # certificates their test signs with.
    osslsigncode
    openssl
    locales
    # The fuzz targets: clang and its libFuzzer runtime.
    clang
    libclang-rt-dev
    # The tests built once more with clang 15, and the formatter.
    clang-15
    clang-format-15
    # Rebuilds of unchanged sources come from the compiler cache.
    ccache
    # The Debian package (cpack, dpkg-shlibdeps, help2man for the manual
    # pages), the checks of its desktop entry, metainfo and the release
    # package itself.
    dpkg-dev
    lintian
    desktop-file-utils
    appstream
    help2man
    # korvan-flash's completion, tried in each shell it is written for.
    zsh
    fish
    # The dialog as a web page: built with emscripten, tested in headless
    # Chromium.
    emscripten
    chromium
    # The real kernel under test: a QEMU machine (TCG) booting Debian's own
    # kernel, unpacked below.
    qemu-system-x86
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q \
        --no-install-recommends "${missing[@]}"
fi

# udevadm, to check the package's udev rule as udev reads it. udev itself is
# not installed: its postinst would start a udevd that the tests of the
# hot-plug monitor must not find. Unpacked into the build folder instead.
udev_tools=$(cd "$(dirname "$0")/.." && pwd)/build/tools/udev
if [ ! -x "$udev_tools/bin/udevadm" ]; then
    downloads=$(mktemp -d)
    trap 'rm -rf "$downloads"' EXIT
    (cd "$downloads" && apt-get download -q udev 2>/dev/null) || {
        "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
        (cd "$downloads" && apt-get download -q udev)
    }
    mkdir -p "$udev_tools"
    for package in "$downloads"/*.deb; do
        dpkg-deb -x "$package" "$udev_tools"
    done
fi

# The kernel machine's kernel, modules and busybox, unpacked from Debian's
# packages into the build folder: nothing goes to the host's /boot or
# /lib/modules.
bash "$(dirname "$0")/../tests/rigs/kernel/unpack-machine.sh" "$(dirname "$udev_tools")/kernel"
