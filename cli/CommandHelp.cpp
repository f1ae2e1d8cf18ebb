// korvan-flash's help, rendered from the command declarations.

#include <algorithm>

#include "cli/CommandDeclarations.h"
#include "cli/CommandLine.h"
#include "emulator/EmulatorSettings.h"
#include "text/HelpRows.h"

namespace cli {

namespace {

// The command's name with its argument, such as update FILE; a command without one, such as list,
// gets no trailing space.
std::string CommandSynopsis(const CommandDeclaration& command)
{
    return command.argument.empty() ? command.name : command.name + " " + command.argument;
}

std::string ProgramHelp()
{
    // Filled from the declarations in table order, so a new command shows up here without a
    // change.
    std::string commands;
    for (const CommandDeclaration& command : CommandDeclarations())
        commands += text::HelpRow(CommandSynopsis(command), command.summary, 18);
    return "Usage: korvan-flash COMMAND [OPTIONS]\n"
           "   or: korvan-flash --version\n"
           "Updates the firmware of the Korvan gamepad over USB.\n\n"
           "Commands:\n" +
           commands +
           "\nRun 'korvan-flash COMMAND --help' for a command's options, 'korvan-flash help\nsimulate' for the "
           "settings of the emulated gamepad.\n\n" +
           std::string(UPDATE_MODE_HELP) + "\n" + std::string(EXIT_STATUS_HELP);
}

std::string CommandHelp(const CommandDeclaration& command)
{
    std::string usage = "Usage: korvan-flash " + CommandSynopsis(command) + " [OPTIONS]\n";
    std::string options;
    for (const OptionDeclaration& option : command.options)
        options += text::HelpRow(OptionSynopsis(option), option.help, 25);
    // Added by hand because no command declares -h or --help; FindOption does not know them
    // either.
    options += text::HelpRow("-h, --help", "show this help", 25);
    std::string text = usage + command.description + "\n\nOptions:\n" + options;
    // The separating empty line comes only with notes; info and sample have none and end with
    // their options.
    if (!command.notes.empty())
        text += "\n" + command.notes;
    return text;
}

} // namespace

std::string SimulateHelpText()
{
    return "Usage: korvan-flash COMMAND --simulate[=SETTINGS] ...\n"
           "The built-in emulated gamepad stands in for USB: 'list' and 'update' take\n"
           "--simulate, alone for the defaults or with SETTINGS.\n\n" +
           emulator::EmulatorSettingsHelp();
}

std::string HelpText(std::optional<Command> command)
{
    // Help and Version answer with the program's overview, so DeclarationOf is asked only for
    // commands with an entry and its fallback is not used. The test for an empty optional has to
    // come first, before `command` is dereferenced.
    if (!command || *command == Command::Help || *command == Command::Version)
        return ProgramHelp();
    return CommandHelp(DeclarationOf(*command));
}

std::string VersionText()
{
    // Joined at compile time, so KORVAN_VERSION has to be a macro for a string literal.
    return "korvan-flash " KORVAN_VERSION "\n";
}

} // namespace cli
