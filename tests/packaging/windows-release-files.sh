#!/usr/bin/env bash
# The files packaging/windows/add-release-files.sh adds beside the Windows
# programs as they ship, on stand-ins for the signed programs:
#   windows-release-files.sh VERSION
set -uo pipefail
version=$1
add=$(cd "$(dirname "$0")/../../packaging/windows" && pwd)/add-release-files.sh
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf 'MZ signed flash\n' >"$folder/korvan-flash.exe"
printf 'MZ signed dialog\n' >"$folder/korvan-update.exe"
# Made twice: the second run stands for a release made again in place.
bash "$add" "$folder" "$version" && bash "$add" "$folder" "$version" || fail "add-release-files.sh failed"
cd "$folder" || exit 1

listed=$(awk '{ print $2 }' SHA256SUMS | tr '\n' ' ')
[ "$listed" = "COPYRIGHT.txt README.txt korvan-flash.exe korvan-update.exe " ] ||
    fail "SHA256SUMS lists '$listed', not every other file once"
sha256sum --check --quiet SHA256SUMS || fail "SHA256SUMS does not match the files"
grep -qE '^[0-9a-f]{64}  korvan-flash\.exe$' SHA256SUMS || fail "SHA256SUMS is not as sha256sum writes it"

grep -q "^Korvan Update $version for Windows"$'\r$' README.txt || fail "README.txt does not name version $version"
[ "$(grep -vc $'\r$' README.txt)" -eq 0 ] || fail "README.txt has lines without Windows line ends"
for words in "certutil -hashfile" "Get-FileHash" "SHA256SUMS" "SmartScreen"; do
    grep -qF "$words" README.txt || fail "README.txt does not tell about $words"
done

grep -q $'^All rights reserved.*\r$' COPYRIGHT.txt || fail "COPYRIGHT.txt does not reserve the rights"
grep -q 'the Korvan Update authors' COPYRIGHT.txt || fail "COPYRIGHT.txt does not name the authors"
[ "$failures" -eq 0 ]
