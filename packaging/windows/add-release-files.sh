#!/usr/bin/env bash
# Adds to the Windows release's folder, which holds the programs as they ship
# (signed, where they are signed), the guide README.txt, the copyright notice
# COPYRIGHT.txt and, last, SHA256SUMS: the SHA-256 of every other file in it,
# as sha256sum writes them, for users to compare with what certutil or
# Get-FileHash says of their download.
#   add-release-files.sh FOLDER VERSION
set -euo pipefail
folder=$1 version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# Line ends for Notepad.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$source_dir/packaging/windows/README.txt" >"$folder/README.txt"
sed -e 's/$/\r/' "$source_dir/COPYRIGHT" >"$folder/COPYRIGHT.txt"
rm -f "$folder/SHA256SUMS"
sums=$(cd "$folder" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | xargs -d '\n' sha256sum)
printf '%s\n' "$sums" >"$folder/SHA256SUMS"
