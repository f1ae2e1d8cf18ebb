/*
 * Turns the command line into a RigOptions, or into a message saying why it cannot be used.
 * Options are matched against a table up to "--", and what follows becomes the command. Only then
 * are the command, the origin and the gamepad settings checked, in that order, and the first
 * problem found is the one reported.
 */
#include "RigOptions.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "ChromiumPolicy.h"

namespace {

// The value of `--name=value`, when `argument` is that option.
std::optional<std::string> ValueOf(std::string_view argument, std::string_view name)
{
    // "--control=/tmp/s" gives "/tmp/s" and "--control=" gives an empty text. "--control" alone
    // and "--controls=x" are not this option.
    if (!argument.starts_with(name) || argument.substr(name.size(), 1) != "=")
        return std::nullopt;
    return std::string(argument.substr(name.size() + 1));
}

struct TextOption {
    std::string_view name;
    std::string RigOptions::*field;
};
// A new text option needs only a line here and a field in RigOptions, as the parser loops over
// this table.
constexpr TextOption TEXT_OPTIONS[] = {
    {"--origin", &RigOptions::origin},
    {"--simulate", &RigOptions::simulate},
    {"--control", &RigOptions::control},
};

} // namespace

// `arguments` must leave out the program's own name, which would be refused as an unknown option.
RigOptionsParse ParseRigOptions(std::span<const char* const> arguments)
{
    RigOptions options;
    std::size_t next = 0;
    for (; next < arguments.size(); ++next) {
        const std::string_view argument = arguments[next];
        if (argument == "--") {
            ++next;
            break;
        }
        const auto option = std::find_if(std::begin(TEXT_OPTIONS), std::end(TEXT_OPTIONS),
                                         [&](const TextOption& o) { return ValueOf(argument, o.name).has_value(); });
        if (option == std::end(TEXT_OPTIONS))
            return {std::nullopt, "unknown option \"" + std::string(argument) + "\""};
        // An option given twice keeps its last value.
        options.*(option->field) = *ValueOf(argument, option->name);
    }
    // Taken as it stands, so a "--origin=x" after "--" goes to the command. Without "--", `next`
    // has reached the end and the command is empty.
    options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());

    if (options.command.empty())
        return {std::nullopt, "no command to run: give it after --"};
    if (!IsWebOrigin(options.origin))
        return {std::nullopt,
                "--origin must be a web origin such as http://127.0.0.1:8080, not \"" + options.origin + "\""};
    const emulator::SettingsParseResult settings = emulator::ParseEmulatorSettings(options.simulate);
    if (!settings.settings)
        return {std::nullopt, "--simulate: " + settings.error};
    options.gamepad = *settings.settings;
    return {std::move(options), {}};
}

std::string RigUsage()
{
    return "usage: umockdev-wrapper korvan-webhid-rig --origin=ORIGIN [--simulate=SETTINGS] [--control=PATH] -- "
           "COMMAND [ARGUMENT...]\n"
           "Runs COMMAND (Chromium) where an emulated gamepad 4E51:0B73, set up by SETTINGS as for\n"
           "korvan-flash --simulate, is a hidraw device granted to ORIGIN through WebHID. Requests on the\n"
           "Unix socket PATH, one line each, answered \"ok\" or \"error: ...\": \"unplug\", \"plug SETTINGS\".\n"
           "Exit status: COMMAND's (128+N when signal N ended it), 77 when this machine cannot host the rig,\n"
           "2 for a wrong command line, 1 when the rig failed.\n";
}
