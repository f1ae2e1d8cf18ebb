#!/usr/bin/env bash
# korvan-flash's help against what is written beside it: the README's usage
# block, the bash completion, the manual pages.
#   check-docs.sh readme PROGRAM README.md
#   check-docs.sh completion PROGRAM COMPLETION-FILE
#   check-docs.sh man PROGRAM PAGE.gz [with-commands]
set -uo pipefail

check=$1
program=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# "NAME ARGUMENT|summary" for each line of the help's command list.
help_commands() {
    "$program" --help | sed -n '/^Commands:$/,/^$/{/^  /p}' |
        sed -E 's/^  ([^ ]+( [^ ]+)?) {2,}(.*)$/\1|\3/'
}

# The options (long and short) a command's help lists.
help_options() {
    "$program" "$1" --help | sed -n '/^Options:$/,/^$/p' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,'
}

command_names() {
    help_commands | cut -d' ' -f1 | cut -d'|' -f1
}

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

# What the completion offers for the words typed so far (the last one being
# completed).
complete_words() {
    COMP_WORDS=(korvan-flash "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _korvan_flash
    printf '%s\n' "${COMPREPLY[@]}"
}

check_completion() {
    # shellcheck disable=SC1090
    source "$1"
    local command offered listed
    offered=$(complete_words "" | sort)
    listed=$( (command_names; echo --help; echo --version) | sort)
    [ "$offered" = "$listed" ] || fail "commands offered: $(echo $offered); the help lists: $(echo $listed)"
    for command in $(command_names); do
        offered=$(complete_words "$command" - | sort -u)
        listed=$(help_options "$command" | sort -u)
        [ "$offered" = "$listed" ] ||
            fail "$command: options offered: $(echo $offered); its help lists: $(echo $listed)"
    done
    local folder
    folder=$(mktemp -d)
    mkdir "$folder/images"
    touch "$folder/fw.dat" "$folder/notes.txt"
    offered=$(cd "$folder" && complete_words update "" | sort | tr '\n' ' ')
    [ "$offered" = "fw.dat images " ] || fail "update FILE offers: $offered (expected the .dat file and the folder)"
    rm -r "$folder"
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
    completion) check_completion "$3" ;;
    man) check_man "$3" "${4:-}" ;;
    *) echo "unknown check: $check" && exit 2 ;;
esac
[ "$failures" -eq 0 ]
