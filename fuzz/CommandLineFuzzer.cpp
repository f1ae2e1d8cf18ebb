// korvan-flash's arguments as anyone may type them, split from the input at
// NUL bytes (no argument can hold one): the parser gives options or an
// error, options it gives are consistent, and the help it leads to exists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <cmath>

#include "FuzzCheck.h"
#include "cli/CommandLine.h"
#include "emulator/EmulatorSettings.h"

namespace {

// Each NUL ends an argument and whatever follows the last one is an argument too, so "a", NUL,
// NUL, "b" gives "a", an empty argument and "b". Empty input gives no arguments at all, not a
// single empty one.
std::vector<std::string> SplitAtNul(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    if (size == 0)
        return arguments;
    std::string argument;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(std::move(argument));
            // A moved-from string has unspecified content, so it is cleared before the next
            // argument grows in it.
            argument.clear();
        } else {
            argument += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(std::move(argument));
    return arguments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const cli::CommandLineResult result = cli::ParseCommandLine(SplitAtNul(data, size));
    // Equality of the two flags rules out both bad cases: options together with an error, and
    // neither of them.
    FuzzCheck(result.options.has_value() == result.error.empty(), "the arguments give options or an error, not both");
    if (!result.options)
        return 0;
    const cli::Options& options = *result.options;
    FuzzCheck(!cli::HelpText(options.helpFor).empty() && !cli::HelpText(options.command).empty(),
              "the help asked for and the command's own help exist");
    const bool takesFile = options.command == cli::Command::Info || options.command == cli::Command::Update ||
                           options.command == cli::Command::Sample;
    // Reads as an implication: commands that take no file pass whatever the file option holds.
    FuzzCheck(!takesFile || !options.file.empty(), "a command that works on a file names one");
    FuzzCheck(options.devices.empty() || !options.simulate,
              "a real device and the emulated gamepad exclude each other");
    FuzzCheck(!(options.all && !options.devices.empty()), "--all and --device exclude each other");
    FuzzCheck(!options.count || options.all, "--count goes with --all");
    // The text is parsed a second time here, so the command line cannot accept settings that the
    // emulator's own parser refuses.
    if (options.simulate)
        FuzzCheck(!emulator::ParseEmulatedGamepads(*options.simulate).gamepads.empty(),
                  "accepted emulator settings parse");
    // Infinity would pass the comparison with 0, so finiteness is checked as well.
    if (options.waitSeconds)
        FuzzCheck(std::isfinite(*options.waitSeconds) && *options.waitSeconds >= 0,
                  "the wait is a non-negative number of seconds");
    return 0;
}
