/*
 * Takes a command line from its raw arguments to an exit status. A completion request is answered
 * before any parsing, since its words may be an unfinished command line. Other arguments are
 * parsed, checked for clashing paths and handed to the command they name. A parse error and a path
 * clash end in the same two lines on standard error, the second pointing to the help that fits.
 */
#include "cli/CommandDeclarations.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/OutputLines.h"
#include "cli/PathClashes.h"

namespace cli {

ExitStatus RunCommandLine(const std::vector<std::string>& arguments, const Console& console)
{
    // Bare invocation counts as a usage error, so the help goes to standard error here and to
    // standard output when asked for.
    if (arguments.empty()) {
        std::fputs(HelpText(std::nullopt).c_str(), console.err);
        return ExitStatus::Usage;
    }
    if (arguments.front() == COMPLETE_COMMAND) {
        for (const std::string& line : CompletionAnswer({arguments.begin() + 1, arguments.end()}))
            PrintLine(console.out, line);
        return ExitStatus::Success;
    }
    CommandLineResult parsed = ParseCommandLine(arguments);
    if (parsed.options) {
        // A clash is turned into a parse failure so that one block below reports both. The command
        // must be copied before reset() destroys the options it is read from.
        if (std::string clash = PathClash(*parsed.options); !clash.empty()) {
            parsed.error = std::move(clash);
            parsed.errorIn = parsed.options->command;
            parsed.options.reset();
        }
    }
    if (!parsed.options) {
        const std::string help = parsed.errorIn ? "korvan-flash " + DeclarationOf(*parsed.errorIn).name + " --help"
                                                : std::string("korvan-flash --help");
        PrintLine(console.err, ErrorLine(parsed.error));
        PrintLine(console.err, "Run '" + help + "' for usage.");
        return ExitStatus::Usage;
    }
    const Options& options = *parsed.options;
    switch (options.command) {
    case Command::Help:
        std::fputs((options.helpSimulate ? SimulateHelpText() : HelpText(options.helpFor)).c_str(), console.out);
        return ExitStatus::Success;
    case Command::Version:
        std::fputs(VersionText().c_str(), console.out);
        return ExitStatus::Success;
    case Command::List:
        return RunList(options, console);
    case Command::Info:
        return RunInfo(options, console);
    case Command::Update:
        return RunUpdate(options, console);
    case Command::Sample:
        return RunSample(options, console);
    }
    // Reached only when the command matches no case. Leaving out a default lets compilers warn
    // when a new command is not handled above.
    return ExitStatus::Usage;
}

} // namespace cli
