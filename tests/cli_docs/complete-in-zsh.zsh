#!/usr/bin/env zsh
# What zsh's completion of korvan-flash offers for a command line, the cursor
# at its end: each word as the line's last word becomes, one a line,
# followed by a space when zsh adds one. An interactive zsh on a
# pseudo-terminal loads the script with compinit and completes the line; its
# compadd writes down each match as it adds it. compinit keeps what it finds
# in DUMP, for the next run to start quickly.
#   complete-in-zsh.zsh SCRIPT-FOLDER LINE DUMP
zmodload zsh/zpty || exit 1
folder=$1 line=$2 dump=$3
matches=$(mktemp) || exit 1
zpty completing zsh -f -i
# Each step waits for the prompt, for zle to read what comes next.
zpty -w completing "PROMPT='<ready''>'; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)dump}"
zpty -r completing output '*<ready>*'
zpty -w completing "matches=${(q)matches}"
zpty -r completing output '*<ready>*'
# _arguments gives the '=' after an option as -qS=; a folder gets a '/'.
zpty -w completing 'compadd() {
    if (( ${@[(I)-[OAD]]} )); then builtin compadd "$@"; return; fi
    local -a added; local -A given; local match suffix
    zparseopts -E -A given P: S: qS: f
    builtin compadd -A added "$@"
    for match in $added; do
        suffix=" "
        (( ${+given[-S]} )) && suffix=${given[-S]}
        (( ${+given[-qS]} )) && suffix=${given[-qS]}
        (( ${+given[-f]} )) && [[ -d $match ]] && suffix=/
        print -r -- "$IPREFIX${given[-P]}$match$suffix" >>$matches
    done
    builtin compadd "$@"
}'
zpty -r completing output '*<ready>*'
zpty -w completing 'bindkey "^I" complete-word'
zpty -r completing output '*<ready>*'
# The line, Tab, then Ctrl-U to drop what was completed.
zpty -w -n completing "$line"$'\t\C-u'
zpty -w completing 'print -r -- "<done"">"'
zpty -r completing output '*<done>*'
zpty -d completing
sort -u $matches
rm -f $matches
