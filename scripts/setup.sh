#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Quick when everything is there already.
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
    libcli11-dev
    libfuse3-dev
    umockdev
    libumockdev-dev
    qt6-base-dev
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
    locales
    # The fuzz targets: clang and its libFuzzer runtime.
    clang
    libclang-rt-dev
    # The tests built once more with clang 15, and the formatter.
    clang-15
    clang-format-15
    # The Debian package (cpack, dpkg-shlibdeps, help2man for the manual
    # pages) and the checks of its desktop entry and metainfo.
    dpkg-dev
    desktop-file-utils
    appstream
    help2man
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends "${missing[@]}"
