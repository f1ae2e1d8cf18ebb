/*
 * Turns the command declarations into word lists and quoted text that the bash, zsh and fish
 * generators share. The lists are built afresh on each call, so a command or option added to the
 * declarations reaches every script without a change here. ForKind lets each generator supply its
 * own wording per kind of value.
 */
#include "cli/completion/CompletionWords.h"

#include "cli/CommandLine.h"
#include "emulator/EmulatorSettings.h"

namespace cli::completion {

namespace {

OptionDeclaration Described(std::string name, std::string shortName, std::string help)
{
    OptionDeclaration option;
    option.name = std::move(name);
    option.shortName = std::move(shortName);
    option.help = std::move(help);
    return option;
}

} // namespace

std::vector<OptionDeclaration> ProgramOptions()
{
    return {Described("--help", "", "show the commands"), Described("--version", "", "print the version")};
}

std::vector<OptionDeclaration> CompletedOptions(const CommandDeclaration& command)
{
    std::vector<OptionDeclaration> options = command.options;
    // help's own help is the program's, which lists no options.
    if (command.command != Command::Help)
        options.push_back(Described("--help", "-h", "show this help"));
    return options;
}

std::vector<std::string> HelpTopics()
{
    std::vector<std::string> topics;
    for (const CommandDeclaration& command : CommandDeclarations())
        topics.push_back(command.name);
    topics.emplace_back(SIMULATE_HELP_TOPIC);
    return topics;
}

std::vector<std::string> SettingBeginnings()
{
    std::vector<std::string> beginnings;
    for (const std::string_view key : emulator::EmulatorSettingKeys())
        beginnings.push_back(std::string(key) + "=");
    return beginnings;
}

std::string ForKind(const KindTexts& texts, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Typed:
        return texts.typed;
    case ValueKind::File:
        return texts.file;
    case ValueKind::Image:
        return texts.image;
    case ValueKind::GamepadPath:
        return texts.gamepadPath;
    case ValueKind::HelpTopic:
        return texts.helpTopic;
    case ValueKind::EmulatorSettings:
        return texts.emulatorSettings;
    }
    // Reached only by a value outside the cases above, which is then treated as typed.
    return texts.typed;
}

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuoted(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string(R"('\'')") : std::string(1, c);
    return quoted + "'";
}

// The pattern's outer .* match the rest of the line, so only the path is printed. Since "/"
// delimits the sed command, the pattern must not contain one.
std::string ListedPathsSedScript()
{
    return ShellQuoted("s/" + std::string(LISTED_PATH_PATTERN) + "/\\1/p");
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

} // namespace cli::completion
