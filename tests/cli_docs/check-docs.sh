#!/usr/bin/env bash
# korvan-flash's help against what is written beside it: the README's usage
# block, the manual pages.
#   check-docs.sh readme PROGRAM README.md
#   check-docs.sh man PROGRAM PAGE.gz [with-commands]
set -uo pipefail

check=$1
program=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# shellcheck source=help-lists.sh
source "$(dirname "$0")/help-lists.sh"

check_readme() {
    local readme=$1 block
    # The ``` block under "## korvan-flash", as "NAME ARGUMENT|summary".
    block=$(sed -n '/^## korvan-flash$/,/^## /p' "$readme" | sed -n '/^```$/,/^```$/{/^```$/d;p}' |
        sed -E 's/^korvan-flash ([^ ]+( [^ ]+)?) {2,}(.*)$/\1|\3/')
    [ -n "$block" ] || fail "no usage block under '## korvan-flash' in $readme"
    diff <(help_commands | sort) <(sort <<<"$block") >/dev/null ||
        fail "README's usage block and the help's command list differ:
$(diff <(help_commands | sort) <(sort <<<"$block") | sed -n 's/^[<>]/&/p' | sed 's/^</  help:  /;s/^>/  README:/')"
}

check_man() {
    local page=$1 text command option
    text=$(zcat "$page") || { fail "$page is no gzipped file"; return; }
    grep -q '^\.TH ' <<<"$text" || fail "$page has no .TH line"
    grep -qF "$("$program" --version | head -n 1 | sed 's/.* //')" <<<"$text" || fail "$page names no version"
    for option in $("$program" --help | grep -oE '(^|[ ,[])--[a-z][a-z-]*' | tr -d ' ,[' | sort -u); do
        grep -qF -- "${option//-/\\-}" <<<"$text" || grep -qF -- "$option" <<<"$text" ||
            fail "$page lacks $option"
    done
    [ "${2:-}" = with-commands ] || return
    grep -qF ".SS \"$(basename "$program") help simulate\"" <<<"$text" ||
        fail "$page has no section on the emulated gamepad's settings"
    local section
    for command in $(command_names | grep -vx help); do
        # From the command's own heading to the next heading: an option
        # counts only where that command is described.
        section=$(awk -v title=".SS \"$(basename "$program") $command\"" \
            '$0 == title { inside = 1; next } inside && /^\.S[SH] / { exit } inside' <<<"$text")
        [ -n "$section" ] || { fail "$page has no section on $command"; continue; }
        for option in $(help_options "$command"); do
            grep -qF -- "$option" <<<"$section" || grep -qF -- "${option//-/\\-}" <<<"$section" ||
                fail "$page lacks $command's $option in its section on $command"
        done
    done
}

case $check in
    readme) check_readme "$3" ;;
    man) check_man "$3" "${4:-}" ;;
    *) echo "unknown check: $check" && exit 2 ;;
esac
[ "$failures" -eq 0 ]
