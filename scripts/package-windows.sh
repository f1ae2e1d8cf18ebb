#!/usr/bin/env bash
# Builds the Windows programs and packs them with a short guide into
# build/windows/korvan-update-VERSION-windows-x64.zip: two programs that run
# as they are, without installer or driver, the copyright notice and the
# checksums of every file as it ships.
#
# With KORVAN_SIGN_CERT and KORVAN_SIGN_KEY (a code-signing certificate and
# its key) the programs are signed with Authenticode first; without them they
# are packed unsigned. KORVAN_SIGN_PASSWORD_FILE and KORVAN_SIGN_TIMESTAMP
# (a time-stamp server's URL; none by default, so signing works offline) are
# described in scripts/sign-windows.sh, which signs.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows --target korvan-update korvan-flash
build=build/windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=korvan-update-$version-windows-x64
stage=$build/package/$name

rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$stage"
# The symbols stay in the build tree; the programs ship without them.
for program in korvan-update korvan-flash; do
    x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/$program.exe"
done
# Signed last: a signature covers the file as it ships.
bash scripts/sign-windows.sh "$stage/korvan-update.exe" "$stage/korvan-flash.exe"
bash packaging/windows/add-release-files.sh "$stage" "$version"
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$build/$name.zip"
