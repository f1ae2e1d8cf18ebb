#!/usr/bin/env bash
# Builds the web page and packs its folder into
# build/web/korvan-update-VERSION-web.zip: static files for any host that
# sends the headers in its _headers file (see README, "In the browser").
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset web >/dev/null
cmake --build --preset web
build=build/web
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=korvan-update-$version-web

rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$build/package"
cp -r "$build/site" "$build/package/$name"
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$build/$name.zip"
