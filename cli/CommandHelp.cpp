// korvan-flash's help, rendered from the command declarations.

#include <algorithm>

#include "cli/CommandDeclarations.h"
#include "cli/CommandLine.h"

namespace cli {

namespace {

// "  NAME  TEXT", the text in one column when the name leaves room for it.
std::string Row(const std::string& name, const std::string& text, std::size_t column)
{
    const std::string indent = "  " + name;
    if (indent.size() + 2 > column)
        return indent + "\n" + std::string(column, ' ') + text + "\n";
    return indent + std::string(column - indent.size(), ' ') + text + "\n";
}

std::string CommandSynopsis(const CommandDeclaration& command)
{
    return command.argument.empty() ? command.name : command.name + " " + command.argument;
}

std::string ProgramHelp()
{
    std::string commands;
    for (const CommandDeclaration& command : CommandDeclarations())
        commands += Row(CommandSynopsis(command), command.summary, 18);
    return "Usage: korvan-flash COMMAND [OPTIONS]\n"
           "   or: korvan-flash --version\n"
           "Updates the firmware of the Korvan gamepad over USB.\n\n"
           "Commands:\n" +
           commands + "\nRun 'korvan-flash COMMAND --help' for a command's options.\n\n" +
           std::string(UPDATE_MODE_HELP) + "\n" + std::string(EXIT_STATUS_HELP);
}

std::string CommandHelp(const CommandDeclaration& command)
{
    std::string usage = "Usage: korvan-flash " + CommandSynopsis(command) + " [OPTIONS]\n";
    std::string options;
    for (const OptionDeclaration& option : command.options)
        options += Row(OptionSynopsis(option), option.help, 25);
    options += Row("-h, --help", "show this help", 25);
    std::string text = usage + command.description + "\n\nOptions:\n" + options;
    if (!command.notes.empty())
        text += "\n" + command.notes;
    return text;
}

} // namespace

std::string HelpText(std::optional<Command> command)
{
    if (!command || *command == Command::Help || *command == Command::Version)
        return ProgramHelp();
    return CommandHelp(DeclarationOf(*command));
}

std::string VersionText()
{
    return "korvan-flash " KORVAN_VERSION "\n";
}

} // namespace cli
