// The bash script: tables made from the declarations, then the code that
// reads the words typed and offers what the tables say.

#include "cli/completion/CompletionScripts.h"
#include "cli/completion/CompletionWords.h"

namespace cli::completion {

namespace {

// The script's name for what a value is.
std::string KindName(ValueKind kind)
{
    // These words are the case labels of _korvan_flash_complete_value in CODE, so a rename has to
    // be made in both places. "typed" has no branch there, which is how a free-form value ends up
    // with nothing offered.
    return ForKind({.typed = "typed",
                    .file = "file",
                    .image = "image",
                    .gamepadPath = "gamepad",
                    .helpTopic = "topic",
                    .emulatorSettings = "settings"},
                   kind);
}

// The names end up in one space-separated string that the script splits again, so no name may
// contain a space.
std::vector<std::string> OptionWords(const std::vector<OptionDeclaration>& options)
{
    std::vector<std::string> words;
    for (const OptionDeclaration& option : options) {
        words.push_back(option.name);
        // An empty word would leave a stray space in the joined list.
        if (!option.shortName.empty())
            words.push_back(option.shortName);
    }
    return words;
}

// Writes a shell function with one case arm per command, such as `name) echo '--long -l --help -h'
// ;;`. Command names stand unquoted as case patterns, so they must hold no shell pattern
// characters. An unknown command matches no arm and prints nothing.
std::string OptionsTable()
{
    std::string table = "_korvan_flash_options() {\n    case $1 in\n";
    for (const CommandDeclaration& command : CommandDeclarations())
        table += "        " + command.name + ") echo " + ShellQuoted(Joined(OptionWords(CompletedOptions(command)))) +
                 " ;;\n";
    return table + "    esac\n}\n";
}

// The case key is command and option joined by a space, because the same option name may take
// different values in different commands. Printing nothing is the script's sign that an option
// takes no value. The declared options suffice here: the --help that CompletedOptions adds has no
// value.
std::string ValuesTable()
{
    std::string table = "_korvan_flash_value() {\n    case \"$1 $2\" in\n";
    for (const CommandDeclaration& command : CommandDeclarations()) {
        for (const OptionDeclaration& option : command.options) {
            if (option.value.empty())
                continue;
            // The script relies on this exact prefix: _korvan_flash tests for optional* to refuse
            // a value in the next word, and strips "optional " before it picks the kind.
            const std::string what = (option.valueOptional ? "optional " : "") + KindName(option.valueKind);
            std::string names = ShellQuoted(command.name + " " + option.name);
            if (!option.shortName.empty())
                names += " | " + ShellQuoted(command.name + " " + option.shortName);
            table += "        " + names + ") echo " + ShellQuoted(what) + " ;;\n";
        }
    }
    return table + "    esac\n}\n";
}

// A command without an argument gets no arm, so _korvan_flash_complete_value is called with an
// empty kind and offers nothing.
std::string ArgumentsTable()
{
    std::string table = "_korvan_flash_argument() {\n    case $1 in\n";
    for (const CommandDeclaration& command : CommandDeclarations())
        if (!command.argument.empty())
            table += "        " + command.name + ") echo " + KindName(command.argumentKind) + " ;;\n";
    return table + "    esac\n}\n";
}

// The helpers read `current` and `program` from _korvan_flash's locals, which bash makes visible
// to the functions it calls. Replies are fed in by process substitution, not a pipe, because a
// pipe's loop would fill COMPREPLY in a subshell and lose it. For "--opt=a=b" readline's word is
// "b" while current becomes "a=b"; lead is then "a=", so a reply "a=bc" is cut to "bc", which is
// what readline inserts.
constexpr std::string_view CODE = R"BASH(
# Offers the lines read that begin with the value typed.
_korvan_flash_offer() {
    local line
    while IFS= read -r line; do
        [[ -n $line && $line == "$current"* ]] && COMPREPLY+=("$line")
    done
}

_korvan_flash_complete_value() {
    case $1 in
        file)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$current") ;;
        image)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -X '!*.dat' -- "$current"; compgen -d -- "$current") ;;
        gamepad)
            _korvan_flash_offer < <("$program" list --json 2>/dev/null | sed -nE @LISTED_PATH@) ;;
        topic)
            _korvan_flash_offer < <(printf '%s\n' $(_korvan_flash_words topics)) ;;
        settings)
            # Items are comma-separated: the last one's key is offered.
            local items=${current%"${current##*,}"} key
            _korvan_flash_offer < <(for key in $(_korvan_flash_words settings); do echo "$items$key"; done)
            compopt -o nospace ;;
    esac
}

_korvan_flash() {
    local program=${COMP_WORDS[0]} command=${COMP_WORDS[1]} current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]} typed=${COMP_LINE:0:COMP_POINT} value
    typed=${typed##*[[:blank:]]}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        _korvan_flash_offer < <(printf '%s\n' $(_korvan_flash_words commands))
        return
    fi
    # readline breaks "--opt=value" into words at each '=': the value is
    # taken from the line, and the replies lose what comes before the word
    # completed.
    if [[ $typed == --*=* ]]; then
        local word=$current
        [ "$word" != = ] || word=""
        current=${typed#*=}
        value=$(_korvan_flash_value "$command" "${typed%%=*}")
        [ -z "$value" ] || _korvan_flash_complete_value "${value#optional }"
        local lead=${current%"$word"}
        COMPREPLY=("${COMPREPLY[@]#"$lead"}")
        return
    fi
    # An optional value comes only after '='.
    value=$(_korvan_flash_value "$command" "$previous")
    if [[ -n $value && $value != optional* ]]; then
        _korvan_flash_complete_value "$value"
    elif [[ $current == -* ]]; then
        _korvan_flash_offer < <(printf '%s\n' $(_korvan_flash_options "$command"))
        # So that '=' and the optional value can follow.
        if [ "${#COMPREPLY[@]}" -eq 1 ] && [[ $(_korvan_flash_value "$command" "${COMPREPLY[0]}") == optional* ]]; then
            compopt -o nospace
        fi
    else
        _korvan_flash_complete_value "$(_korvan_flash_argument "$command")"
    fi
}
complete -F _korvan_flash korvan-flash
)BASH";

} // namespace

std::string BashCompletionScript()
{
    // What may stand as the first word: command names and the program's own options in one list,
    // offered alike when COMP_CWORD is 1.
    std::vector<std::string> commands;
    for (const CommandDeclaration& command : CommandDeclarations())
        commands.push_back(command.name);
    for (const OptionDeclaration& option : ProgramOptions())
        commands.push_back(option.name);
    std::string code(CODE);
    // The script put in is already shell-quoted, so the placeholder stands bare in CODE. It must
    // be there: if find fails, replace throws std::out_of_range. Only its first occurrence is
    // filled.
    code.replace(code.find("@LISTED_PATH@"), std::string_view("@LISTED_PATH@").size(), ListedPathsSedScript());
    // The order is words, tables, then CODE, whose raw string opens with a newline and so leaves a
    // blank line after the last table.
    return "# bash completion for korvan-flash: its commands, each command's options and\n"
           "# what their values and FILE are. Made by korvan-make-completions from the\n"
           "# program's command declarations.\n\n"
           "# What the program takes first, what 'help' takes, and how an item of the\n"
           "# emulated gamepad's settings begins.\n"
           "_korvan_flash_words() {\n    case $1 in\n        commands) echo " +
           ShellQuoted(Joined(commands)) + " ;;\n        topics) echo " + ShellQuoted(Joined(HelpTopics())) +
           " ;;\n        settings) echo " + ShellQuoted(Joined(SettingBeginnings())) + " ;;\n    esac\n}\n\n" +
           "# A command's options, long and short.\n" + OptionsTable() +
           "\n# What a command's option takes: its kind of value, after \"optional\" when it\n"
           "# may be left out.\n" +
           ValuesTable() + "\n# What a command's FILE or COMMAND is.\n" + ArgumentsTable() + code;
}

} // namespace cli::completion
