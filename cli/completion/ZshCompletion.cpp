// The zsh script: an _arguments call per command, its items made from the
// declarations, and small functions for the values zsh cannot know.

#include "cli/completion/CompletionScripts.h"
#include "cli/completion/CompletionWords.h"

namespace cli::completion {

namespace {

// Text inside an _arguments description or message, where brackets and
// colons end it.
std::string ItemText(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        // The backslash is escaped too, or one in the text would swallow the character after it.
        // "a: b" becomes "a\: b".
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// What completes a value of this kind.
std::string Action(ValueKind kind)
{
    // A lone space is an action that offers no matches and only shows the value's message. In the
    // image glob, (-.) keeps plain files, including those reached through a link.
    return ForKind({.typed = " ",
                    .file = "_files",
                    .image = "_files -g \"*.dat(-.)\"",
                    .gamepadPath = "_korvan_flash_gamepads",
                    .helpTopic = "_korvan_flash_topics",
                    .emulatorSettings = "_korvan_flash_settings"},
                   kind);
}

// "--wait=-[help]::SECONDS:action": a long option's value after '=' (and
// only there when it is optional), a short one's attached or next.
std::string OptionItem(const OptionDeclaration& option, const std::string& name)
{
    const bool isLong = name.starts_with("--");
    // A leading "*" lets the option be offered again after it has been used.
    std::string item = option.repeatable ? "*" + name : name;
    // The suffix says where the value may stand: "=" after '=' or in the next word, "=-" only
    // after '='; for a short name "+" attached or in the next word, "-" only attached.
    if (!option.value.empty())
        item += isLong ? (option.valueOptional ? "=-" : "=") : (option.valueOptional ? "-" : "+");
    item += "[" + ItemText(option.help) + "]";
    // The action is added unescaped, since _arguments has to run it; only the help and the value's
    // name go through ItemText.
    if (!option.value.empty())
        item += (option.valueOptional ? "::" : ":") + ItemText(option.value) + ":" + Action(option.valueKind);
    // The whole item is quoted, or the shell would take its brackets and "*" for a file pattern.
    return ShellQuoted(item);
}

std::string OptionItems(const OptionDeclaration& option)
{
    if (option.shortName.empty())
        return OptionItem(option, option.name);
    // Either name excludes the other.
    const std::string pair = ShellQuoted("(" + option.shortName + " " + option.name + ")");
    // The exclusion list and the item are two quoted strings with no space between, which the
    // shell joins into one argument: '(-h --help)''-h[show this help]'. The space in the middle
    // separates the short name's item from the long one's.
    return pair + OptionItem(option, option.shortName) + " " + pair + OptionItem(option, option.name);
}

// Builds one arm of the script's inner case. Each item starts with a backslash and newline, so the
// _arguments call stays one command spread over several lines.
std::string CommandCase(const CommandDeclaration& command)
{
    std::string items;
    for (const OptionDeclaration& option : CompletedOptions(command))
        items += " \\\n                    " + OptionItems(option);
    if (!command.argument.empty()) {
        // "[COMMAND]" may be left out.
        const bool optional = command.argument.starts_with('[');
        // Drops the first and last characters: "[COMMAND]" has 9, so 7 are taken from index 1,
        // giving "COMMAND".
        const std::string name = optional ? command.argument.substr(1, command.argument.size() - 2) : command.argument;
        items += " \\\n                    " +
                 ShellQuoted((optional ? "1::" : "1:") + ItemText(name) + ":" + Action(command.argumentKind));
    }
    return "                " + command.name + ")\n                    _arguments" + items + " ;;\n";
}

// _describe takes what comes before the first colon as the word to offer and the rest as its
// description, so a command's name must hold no colon.
std::string CommandDescriptions()
{
    std::string descriptions;
    for (const CommandDeclaration& command : CommandDeclarations())
        descriptions += "\n        " + ShellQuoted(command.name + ":" + command.summary);
    return descriptions;
}

std::string ProgramOptionItems()
{
    std::string items;
    // "(- *)" excludes all other options and arguments: after --help or --version there is nothing
    // more to offer.
    for (const OptionDeclaration& option : ProgramOptions())
        items += " " + ShellQuoted("(- *)" + option.name + "[" + ItemText(option.help) + "]");
    return items;
}

// Quotes each word by itself, so that after Joined compadd still gets one argument per word.
std::vector<std::string> Quoted(const std::vector<std::string>& words)
{
    std::vector<std::string> quoted;
    for (const std::string& word : words)
        quoted.push_back(ShellQuoted(word));
    return quoted;
}

} // namespace

std::string ZshCompletionScript()
{
    std::string cases;
    for (const CommandDeclaration& command : CommandDeclarations())
        cases += CommandCase(command);
    // `program` is saved before _arguments runs, because '*::argument' narrows `words` to the
    // arguments: $words[1] is then the command, which the inner case relies on.
    // _korvan_flash_gamepads sees `program` through the caller's locals. For settings, compset -P
    // '*,' sets aside everything up to the last comma, so "count=2,co" completes "co", and -S ''
    // adds no space after the '='. The closing call is needed because zsh loads the file as the
    // function's body on first use, and that first completion must also give an answer.
    return "#compdef korvan-flash\n"
           "# zsh completion for korvan-flash: its commands, each command's options and\n"
           "# what their values and FILE are. Made by korvan-make-completions from the\n"
           "# program's command declarations.\n\n"
           "# The paths 'korvan-flash list' prints, asked of the program typed.\n"
           "_korvan_flash_gamepads() {\n"
           "    local -a paths\n"
           "    paths=(${(f)\"$($program list --json 2>/dev/null | sed -nE " +
           ListedPathsSedScript() +
           ")\"})\n"
           "    compadd -a paths\n"
           "}\n\n"
           "_korvan_flash_topics() {\n"
           "    compadd -- " +
           Joined(Quoted(HelpTopics())) +
           "\n}\n\n"
           "# Items are comma-separated: the last one's key is offered.\n"
           "_korvan_flash_settings() {\n"
           "    compset -P '*,'\n"
           "    compadd -S '' -- " +
           Joined(Quoted(SettingBeginnings())) +
           "\n}\n\n"
           "_korvan_flash() {\n"
           "    local program=$words[1] curcontext=$curcontext state line\n"
           "    local -a commands\n"
           "    commands=(" +
           CommandDescriptions() +
           "\n    )\n"
           "    _arguments -C" +
           ProgramOptionItems() +
           " '1:command:->command' '*::argument:->argument'\n"
           "    case $state in\n"
           "        command)\n"
           "            _describe -t commands command commands ;;\n"
           "        argument)\n"
           "            case $words[1] in\n" +
           cases +
           "            esac ;;\n"
           "    esac\n"
           "}\n\n"
           "_korvan_flash \"$@\"\n";
}

} // namespace cli::completion
