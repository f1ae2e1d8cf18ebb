# What korvan-flash's help lists, read from the help of the program in
# $program: for the checks of what is written beside it.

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
