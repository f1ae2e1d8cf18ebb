#!/usr/bin/env bash
# Formats the tracked C++ sources in place with the house style
# (.clang-format). With --check it changes nothing: it lists the files that
# are not formatted and exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format-15}
check=false
case "${1-}" in
    "") ;;
    --check) check=true ;;
    *)
        echo "usage: $0 [--check]" >&2
        exit 2
        ;;
esac
if ! command -v "$clang_format" >/dev/null; then
    echo "$clang_format not found: run scripts/setup.sh" >&2
    exit 2
fi

sources=()
while IFS= read -r source; do
    [ -f "$source" ] && sources+=("$source")
done < <(git ls-files '*.cpp' '*.h')

if ! $check; then
    "$clang_format" -i "${sources[@]}"
    exit 0
fi

unformatted=0
for source in "${sources[@]}"; do
    if ! "$clang_format" "$source" | cmp -s "$source" -; then
        echo "$source"
        unformatted=$((unformatted + 1))
    fi
done
if [ "$unformatted" -gt 0 ]; then
    echo "$unformatted file(s) not formatted: run scripts/format.sh" >&2
    exit 1
fi
