#!/usr/bin/env bash
# korvan-flash's completion run in its shell, against what the program's help
# lists: each shell completes command lines through complete-in-SHELL, in a
# scratch folder with a stand-in korvan-flash on PATH for 'list'.
#   check-completion.sh CHECK SHELL PROGRAM SCRIPT
# CHECK: words | no-space | gamepads | files. A shell that is not installed
# skips the check (77), except under CI, where every check must run.
set -uo pipefail

# The checks complete in a scratch folder: the paths are made absolute.
check=$1 shell=$2 program=$(realpath "$3") script=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
    echo "FAIL ($shell): $*"
    failures=$((failures + 1))
}
# shellcheck source=help-lists.sh
source "$here/help-lists.sh"

# The scratch folder, also the shells' home: what a shell keeps of its own
# stays in it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME

# Without the shell the check is skipped, as run-tool.sh skips a check
# without its tool.
"$here/../packaging/run-tool.sh" "$shell" "$shell" -c true || exit

# An image, another file and a folder to complete, and the stand-in, which
# passes the scripts' questions (__complete) to the program, prints the lines
# of gamepads.json for 'list --json' and fails as the program does when there
# is no such file.
mkdir -p "$work/files/images" "$work/bin"
touch "$work/files/fw.dat" "$work/files/notes.txt"
cat >"$work/bin/korvan-flash" <<STUB
#!/bin/sh
[ "\$1" = __complete ] && exec "$program" "\$@"
[ "\$1 \$2" = "list --json" ] && [ -f "$work/gamepads.json" ] && exec cat "$work/gamepads.json"
echo "korvan-flash: No gamepad in update mode found." >&2
exit 5
STUB
chmod +x "$work/bin/korvan-flash"

# What the shell offers for LINE, the cursor at its end: each word as the
# line's last word becomes, one a line, followed by a space when the shell
# adds one.
offered() {
    (
        cd "$work/files" || exit 1
        export PATH=$work/bin:$PATH
        case $shell in
            bash) bash --norc "$here/complete-in-bash.sh" "$script" "$1" ;;
            zsh) zsh -f "$here/complete-in-zsh.zsh" "$(dirname "$script")" "$1" "$work/zcompdump" ;;
            fish) fish --no-config "$here/complete-in-fish.fish" "$script" "$1" ;;
        esac
    )
}

# The words offered, without the space or '/' after them, sorted.
words() {
    offered "$1" | sed -E 's/ $//; s|/$||' | sort -u
}

# LINE's offer is EXPECTED (words, one a line, sorted).
expect_words() {
    local line=$1 expected=$2 got
    got=$(words "$line")
    [ "$got" = "$expected" ] || fail "'$line' offers: $(echo $got); expected: $(echo $expected)"
}

sorted() {
    printf '%s\n' "$@" | sort -u
}

# The options a command's help writes with an optional value: "--wait[=SECONDS]".
optional_value_options() {
    "$program" "$1" --help | sed -n '/^Options:$/,/^$/p' | grep -oE -- '--[a-z][a-z-]*\[=' | sed 's/\[=$//'
}

# The commands whose usage line names FILE.
file_commands() {
    local command
    for command in $(command_names); do
        "$program" "$command" --help | head -n 1 | grep -qE "^Usage: [^ ]+ $command FILE " && echo "$command"
    done
}

# The settings 'help simulate' lists, as an item of them begins: "count=".
setting_beginnings() {
    "$program" help simulate | sed -nE 's/^  ([a-z][a-z-]*)=.*/\1=/p' | sort -u
}

check_words() {
    local command options
    # bash offers the program's options beside the commands; zsh and fish
    # once a '-' is typed.
    if [ "$shell" = bash ]; then
        expect_words "korvan-flash " "$(sorted $(command_names) --help --version)"
    else
        expect_words "korvan-flash " "$(command_names | sort)"
    fi
    expect_words "korvan-flash --" "$(sorted --help --version)"
    for command in $(command_names); do
        # "--opt=" is how zsh and fish offer an option that takes a value.
        options=$(offered "korvan-flash $command -" | sed -E 's/ $//; s/=$//' | sort -u)
        [ "$options" = "$(help_options "$command" | sort -u)" ] ||
            fail "$command: options offered: $(echo $options); its help lists: $(echo $(help_options "$command" | sort -u))"
    done
    expect_words "korvan-flash help " "$(sorted $(command_names) simulate)"
    expect_words "korvan-flash help up" "update"
}

# The line's offer holds WORD with nothing after it.
expect_no_space_after() {
    local line=$1 word=$2
    offered "$line" | grep -qxF -- "$word" ||
        fail "'$line' offers no '$word' without a space after it: $(offered "$line" | sed 's/$/|/' | tr '\n' ' ')"
}

check_no_space() {
    local command option offer
    for command in $(command_names); do
        for option in $(optional_value_options "$command"); do
            # bash leaves the option as it is; zsh and fish put the '=' after it.
            offer=$(offered "korvan-flash $command $option")
            grep -qxE -- "$option=?" <<<"$offer" ||
                fail "'korvan-flash $command $option' offers no $option without a space after it: $(echo "$offer" | sed 's/$/|/' | tr '\n' ' ')"
        done
    done
    local beginnings
    beginnings=$(setting_beginnings)
    [ -n "$beginnings" ] || fail "'help simulate' lists no setting"
    for command in list update; do
        [ "$(offered "korvan-flash $command --simulate=" | sort)" = "$(sed 's/^/--simulate=/' <<<"$beginnings")" ] ||
            fail "'korvan-flash $command --simulate=' offers: $(offered "korvan-flash $command --simulate=" | sed 's/$/|/' | tr '\n' ' '); expected each setting with its '=' and no space"
    done
    expect_no_space_after "korvan-flash list --simulate=count=2,fl" "--simulate=count=2,flash="
    expect_no_space_after "korvan-flash update --simulate=plug-a" "--simulate=plug-after-ms="
}

check_gamepads() {
    printf '%s\n' '{"schema":1,"event":"gamepad","path":"/dev/hidraw3","state":"ready","model":"0x1C41"}' \
        '{"schema":1,"event":"gamepad","path":"/dev/hidraw12","state":"no-permission","hint":"see the udev rule"}' \
        >"$work/gamepads.json"
    expect_words "korvan-flash update --device " "$(sorted /dev/hidraw3 /dev/hidraw12)"
    expect_words "korvan-flash update --device /dev/hidraw1" "/dev/hidraw12"
    expect_words "korvan-flash update --device=" "$(sorted --device=/dev/hidraw3 --device=/dev/hidraw12)"
    expect_words "korvan-flash update --device /dev/hidraw3 --device " "$(sorted /dev/hidraw3 /dev/hidraw12)"
    # No gamepad: 'list' fails, and nothing is offered, files least of all.
    rm "$work/gamepads.json"
    expect_words "korvan-flash update --device " ""
    expect_words "korvan-flash update --device=" ""
}

check_files() {
    local command
    for command in $(file_commands); do
        expect_words "korvan-flash $command " "$(sorted fw.dat images)"
        expect_words "korvan-flash $command f" "fw.dat"
    done
    [ -n "$(file_commands)" ] || fail "no command's help names FILE"
    expect_words "korvan-flash update --quiet " "$(sorted fw.dat images)"
    expect_words "korvan-flash update --trace " "$(sorted fw.dat images notes.txt)"
    expect_words "korvan-flash update --trace=n" "--trace=notes.txt"
    # A number is typed: nothing is offered, no file either.
    expect_words "korvan-flash sample --size " ""
    expect_words "korvan-flash update --count " ""
    expect_words "korvan-flash update --wait=" ""
}

case $check in
    words) check_words ;;
    no-space) check_no_space ;;
    gamepads) check_gamepads ;;
    files) check_files ;;
    *) echo "unknown check: $check" && exit 2 ;;
esac
[ "$failures" -eq 0 ]
