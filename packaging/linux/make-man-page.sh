#!/usr/bin/env bash
# Writes a program's gzipped manual page from what the program itself says
# to --help and --version. With "with-commands", also a section per command
# its help lists under "Commands:", from `PROGRAM COMMAND --help`.
#   make-man-page.sh PROGRAM NAME-LINE OUTPUT.gz [with-commands]
set -euo pipefail

program=$1
name_line=$2
output=$3
with_commands=${4:-}

include=$(mktemp)
page=$(mktemp)
trap 'rm -f "$include" "$page"' EXIT

# Help text as roff: verbatim lines, backslashes and leading dots escaped.
as_roff() {
    sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

# The first word of each line of the help's command list but "help".
listed_commands() {
    "$program" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z]\+\).*/\1/p' | grep -vx help
}

# One subsection of verbatim help: its title, then the help PROGRAM prints
# for the arguments that follow.
help_section() {
    local title=$1
    shift
    printf '.SS "%s"\n.nf\n' "$title" >>"$include"
    "$program" "$@" | as_roff >>"$include"
    printf '.fi\n' >>"$include"
}

if [ "$with_commands" = with-commands ]; then
    echo "[COMMANDS]" >>"$include"
    for command in $(listed_commands); do
        help_section "$(basename "$program") $command" "$command" --help
    done
    echo "[EMULATED GAMEPAD]" >>"$include"
    help_section "$(basename "$program") help simulate" help simulate
fi

include_option=()
[ -s "$include" ] && include_option=(--include="$include")
help2man --no-info --name="$name_line" "${include_option[@]}" "$program" >"$page"
gzip -n -9 <"$page" >"$output"
