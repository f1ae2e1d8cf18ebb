// The fish script: one `complete` line per command and per option, made from
// the declarations, and small functions for the values fish cannot know.
// fish offers a long option that takes a value as "--opt" and "--opt=", and
// adds no space after a completion that ends in '='.

#include "cli/completion/CompletionScripts.h"
#include "cli/completion/CompletionWords.h"

namespace cli::completion {

namespace {

// The text in fish's single quotes, where only \ and ' are escaped.
std::string FishQuoted(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// What completes a value of this kind: complete's own options. Each offers
// no file but those it lists.
std::string Values(ValueKind kind)
{
    // The single quotes around each (function) keep fish from running it while the script loads;
    // complete runs it when a value is being completed. The help topics are fixed, so they are
    // written out as one quoted, space-separated list instead.
    return " -f -a " + ForKind({.typed = "'(__korvan_flash_typed)'",
                                .file = "'(__korvan_flash_files)'",
                                .image = "'(__korvan_flash_files .dat)'",
                                .gamepadPath = "'(__korvan_flash_gamepads)'",
                                .helpTopic = FishQuoted(Joined(HelpTopics())),
                                .emulatorSettings = "'(__korvan_flash_settings)'"},
                               kind);
}

// Each option becomes one line whose -n condition limits it to its command, so two commands can
// declare the same option with different values or help.
std::string OptionLine(const CommandDeclaration& command, const OptionDeclaration& option)
{
    // fish's -l takes the name without its dashes: "--help" is cut to "help". Each long name must
    // therefore begin with "--".
    std::string line = "complete -c korvan-flash -n " + FishQuoted("__korvan_flash_command_is " + command.name) +
                       " -l " + option.name.substr(2);
    // Likewise -s takes the bare letter: "-h" becomes "h".
    if (!option.shortName.empty())
        line += " -s " + option.shortName.substr(1);
    // Without -r an option's value comes only after '='.
    if (option.value.empty())
        line += " -f";
    else
        line += (option.valueOptional ? "" : " -r") + Values(option.valueKind);
    return line + " -d " + FishQuoted(option.help) + "\n";
}

// The command's name is offered only while no command has been typed, and its options and argument
// only once it is the second word.
std::string CommandLines(const CommandDeclaration& command)
{
    std::string lines = "complete -c korvan-flash -n __korvan_flash_no_command -f -a " + command.name + " -d " +
                        FishQuoted(command.summary) + "\n";
    for (const OptionDeclaration& option : CompletedOptions(command))
        lines += OptionLine(command, option);
    // With neither -l nor -s, this line completes a plain word after the command, not an option's
    // value.
    if (!command.argument.empty())
        lines += "complete -c korvan-flash -n " + FishQuoted("__korvan_flash_command_is " + command.name) +
                 Values(command.argumentKind) + "\n";
    return lines;
}

} // namespace

std::string FishCompletionScript()
{
    std::string lines;
    // These share the condition of the command names, so they vanish once a command is typed.
    // There the command's own --help, from CompletedOptions, takes over.
    for (const OptionDeclaration& option : ProgramOptions())
        lines += "complete -c korvan-flash -n __korvan_flash_no_command -f -l " + option.name.substr(2) + " -d " +
                 FishQuoted(option.help) + "\n";
    for (const CommandDeclaration& command : CommandDeclarations())
        lines += "\n" + CommandLines(command);
    // `commandline -opc` gives the words before the one being completed: one word means only the
    // program is there, and the second is the command. In the gamepad function, -f drops lines
    // without a path, and '$1' is quoted so that string replace sees it, not fish. The value's
    // pattern stops at the first '=', so "--opt=count=2" yields "count=2". In the settings
    // function "$items" must stay quoted: it is joined to every key, and an empty unquoted list
    // would leave no words at all. The `complete` lines come last, after the functions they name.
    return "# fish completion for korvan-flash: its commands, each command's options and\n"
           "# what their values and FILE are. Made by korvan-make-completions from the\n"
           "# program's command declarations.\n\n"
           "function __korvan_flash_no_command\n"
           "    test (count (commandline -opc)) -eq 1\n"
           "end\n\n"
           "function __korvan_flash_command_is\n"
           "    set -l words (commandline -opc)\n"
           "    test (count $words) -ge 2; and test \"$words[2]\" = $argv[1]\n"
           "end\n\n"
           "# The paths 'korvan-flash list' prints, asked of the program typed.\n"
           "function __korvan_flash_gamepads\n"
           "    set -l program (commandline -opc)[1]\n"
           "    $program list --json 2>/dev/null | string replace -rf -- " +
           FishQuoted(LISTED_PATH_PATTERN) +
           " '$1'\n"
           "end\n\n"
           "# The value typed: the token, or what follows '=' in \"--opt=value\".\n"
           "function __korvan_flash_value_typed\n"
           "    commandline -ct | string replace -r -- '^--[^=]*=' ''\n"
           "end\n\n"
           "# The folders and files that begin with the value typed; with a suffix, only\n"
           "# the files that end in it.\n"
           "function __korvan_flash_files\n"
           "    for path in (__korvan_flash_value_typed)*\n"
           "        if test -d $path\n"
           "            echo $path/\n"
           "        else if test (count $argv) -eq 0; or string match -q -- \"*$argv[1]\" $path\n"
           "            echo $path\n"
           "        end\n"
           "    end\n"
           "end\n\n"
           "# A value the user types: nothing to offer. That the option has values at all\n"
           "# has fish offer \"--opt=\" for one whose value is optional.\n"
           "function __korvan_flash_typed\n"
           "end\n\n"
           "# Items are comma-separated: the last one's key is offered.\n"
           "function __korvan_flash_settings\n"
           "    set -l items (__korvan_flash_value_typed | string replace -r -- '[^,]*$' '')\n"
           "    set -l keys " +
           Joined(SettingBeginnings()) +
           "\n    printf '%s\\n' \"$items\"$keys\n"
           "end\n\n"
           "# Nothing but what is said below: no files where none are taken.\n"
           "complete -c korvan-flash -f\n" +
           lines;
}

} // namespace cli::completion
