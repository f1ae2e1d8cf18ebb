#!/usr/bin/env bash
# What bash's completion of korvan-flash offers for a command line, the
# cursor at its end: each word as the line's last word becomes, one a line,
# followed by a space when bash adds one.
#   complete-in-bash.sh SCRIPT LINE
script=$1 line=$2
# shellcheck disable=SC1090
source "$script"
# Outside of a completion, compopt only says what the script asked for.
flags=""
compopt() {
    while [ $# -gt 0 ]; do
        [ "$1" != -o ] || flags+=" $2"
        shift
    done
}
# readline's words: blanks separate them, and each '=' (of COMP_WORDBREAKS)
# is a word of its own.
read -ra COMP_WORDS <<<"${line//=/ = }"
[[ $line != *" " ]] || COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
_korvan_flash
# readline puts a reply in place of the last word, which is after the last '='.
last=${COMP_WORDS[COMP_CWORD]}
[ "$last" != = ] || last=""
token=${line##*[[:blank:]]}
lead=${token%"$last"}
for reply in "${COMPREPLY[@]}"; do
    if [[ $flags == *filenames* && -d $reply ]]; then
        echo "$lead$reply/"
    elif [[ $flags == *nospace* ]]; then
        echo "$lead$reply"
    else
        echo "$lead$reply "
    fi
done
