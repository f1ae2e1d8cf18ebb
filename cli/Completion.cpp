#include "cli/Completion.h"

#include <algorithm>
#include <iterator>

#include "cli/CommandDeclarations.h"
#include "emulator/EmulatorSettings.h"

namespace cli {

namespace {

using Answer = std::vector<std::string>;

// STAYS, then the words that begin with TYPED.
Answer Matching(std::string stays, std::string_view typed, const std::vector<std::string>& words)
{
    Answer answer{std::move(stays)};
    std::copy_if(words.begin(), words.end(), std::back_inserter(answer),
                 [typed](const std::string& word) { return word.starts_with(typed); });
    return answer;
}

// Once a '-' is typed: long names, with the '=' that an optional value needs
// to follow, and short names.
std::vector<std::string> OptionWords(const CommandDeclaration& command)
{
    std::vector<std::string> words;
    for (const OptionDeclaration& option : command.options) {
        words.push_back(option.valueOptional ? option.name + "=" : option.name);
        if (!option.shortName.empty())
            words.push_back(option.shortName);
    }
    // help's own help is the program's, which lists no options.
    if (command.command != Command::Help)
        words.insert(words.end(), {"--help", "-h"});
    return words;
}

std::vector<std::string> CommandNames()
{
    std::vector<std::string> names;
    for (const CommandDeclaration& command : CommandDeclarations())
        names.push_back(command.name);
    return names;
}

// A value of KIND typed so far as VALUE, after STAYS.
Answer ValueAnswer(ValueKind kind, const std::string& stays, std::string_view value)
{
    switch (kind) {
    case ValueKind::Typed:
        return {stays};
    case ValueKind::File:
        return {stays, ":files *"};
    case ValueKind::Image:
        return {stays, ":files *.dat"};
    case ValueKind::GamepadPath:
        return {stays, ":gamepads"};
    case ValueKind::HelpTopic: {
        std::vector<std::string> topics = CommandNames();
        topics.emplace_back(SIMULATE_HELP_TOPIC);
        return Matching(stays, value, topics);
    }
    case ValueKind::EmulatorSettings: {
        // Items are comma-separated: the last one's key is offered.
        const std::size_t comma = value.rfind(',');
        const std::size_t item = comma == std::string_view::npos ? 0 : comma + 1;
        std::vector<std::string> keys;
        for (const std::string_view key : emulator::EmulatorSettingKeys())
            keys.push_back(std::string(key) + "=");
        return Matching(stays + std::string(value.substr(0, item)), value.substr(item), keys);
    }
    }
    return {stays};
}

} // namespace

std::vector<std::string> CompletionAnswer(const std::vector<std::string>& words)
{
    const std::string current = words.empty() ? std::string() : words.back();
    if (words.size() <= 1) {
        // The program's options beside the commands; the scripts of shells
        // that offer options only once a '-' is typed leave them out.
        std::vector<std::string> first = CommandNames();
        first.insert(first.end(), {"--help", "--version"});
        return Matching("", current, first);
    }
    const auto& all = CommandDeclarations();
    const auto command =
        std::find_if(all.begin(), all.end(), [&](const CommandDeclaration& c) { return c.name == words.front(); });
    if (command == all.end())
        return {""};

    // The words between the command and the one completed: which option's
    // value comes next, whether "--" ended the options, whether FILE or
    // COMMAND is given.
    const OptionDeclaration* valueOf = nullptr;
    bool optionsEnded = false;
    bool argumentGiven = false;
    for (auto word = words.begin() + 1; word + 1 != words.end(); ++word) {
        const OptionDeclaration* option = optionsEnded ? nullptr : FindOption(*command, *word);
        if (valueOf)
            valueOf = nullptr;
        else if (option)
            valueOf = option->value.empty() || option->valueOptional ? nullptr : option;
        else if (!optionsEnded && *word == "--")
            optionsEnded = true;
        else if (optionsEnded || !word->starts_with('-'))
            argumentGiven = true;
    }

    if (valueOf)
        return ValueAnswer(valueOf->valueKind, "", current);
    if (!optionsEnded && current.starts_with('-')) {
        const std::size_t equals = current.find('=');
        if (equals == std::string::npos)
            return Matching("", current, OptionWords(*command));
        const OptionDeclaration* option = FindOption(*command, current.substr(0, equals));
        if (!current.starts_with("--") || !option || option->value.empty())
            return {""};
        return ValueAnswer(option->valueKind, current.substr(0, equals + 1),
                           std::string_view(current).substr(equals + 1));
    }
    if (command->argument.empty() || argumentGiven)
        return {""};
    return ValueAnswer(command->argumentKind, "", current);
}

} // namespace cli
