#!/usr/bin/env bash
# Builds the release preset and makes the Debian package of it,
# build/release/korvan-update_VERSION_ARCH.deb: the two programs, the udev
# rule, the desktop entry, its icons and metainfo. Install it with
# `sudo apt install ./build/release/korvan-update_VERSION_ARCH.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target korvan_installed_files
build=build/release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package=$build/korvan-update_${version}_$(dpkg --print-architecture).deb

rm -f "$package"
(cd "$build" && cpack >/dev/null)
echo "$package"
