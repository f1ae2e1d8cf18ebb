#include "cli/Commands.h"

ExitStatus RunCommandLine(const std::vector<std::string>& arguments, const Console& console)
{
    const CommandLineResult parsed = ParseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(console.err, "korvan-flash: %s\nRun 'korvan-flash --help' for usage.\n", parsed.error.c_str());
        return ExitStatus::Usage;
    }
    const Options& options = *parsed.options;
    switch (options.command) {
    case Command::Help:
        std::fputs(HelpText(options.helpFor).c_str(), console.out);
        return ExitStatus::Updated;
    case Command::List:
        return RunList(options, console);
    case Command::Info:
        return RunInfo(options, console);
    case Command::Update:
        return RunUpdate(options, console);
    case Command::Sample:
        return RunSample(options, console);
    }
    return ExitStatus::Usage;
}
