/*
 * Tries the bounds of each numeric option and values outside them. Accepted values go through the
 * parser alone, refused ones through the whole program, and the range named in the error is then
 * looked for in the command's help as well. A last test looks for two exit statuses in the help
 * texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunner.h"
#include "HelpLines.h"
#include "cli/CommandLine.h"

namespace cli {
namespace {

// Every number korvan-flash takes has a range its help shows: the bounds are
// taken, and a value beyond them is a usage error naming the range.
struct OptionRangeCase {
    std::vector<std::string> command; // the arguments before the option
    std::string option;
    std::vector<std::string> taken;
    std::vector<std::string> refused;
    std::string error; // after "OPTION: "VALUE" "
    std::string range; // shown whole on the option's line of the command's help
};

TEST(OptionRanges, BoundsAreTakenAndValuesBeyondAreUsageErrorsNamingTheRange)
{
    // 16M is 16777216 bytes, or 0x1000000, so 16777217 is one too many, and 0x100000000 is one
    // above 0xFFFFFFFF. 4096M is 2 to the 32nd, which would wrap to 0 in 32 bits, and the size of
    // twenty nines does not fit in 64 bits. 1e3 would lie within the range of --wait but is
    // refused for its form.
    const OptionRangeCase cases[] = {
        {{"update", "fw.dat"},
         "--wait",
         {"0", "86400", "0.5"},
         {"86400.5", "9223372000", "10000000000", "1e3"},
         "is not a number of seconds from 0 to 86400",
         "0 to 86400"},
        {{"sample", "fw.dat"},
         "--size",
         {"1", "16M", "0x1000000"},
         {"0", "16777217", "4096M", "99999999999999999999"},
         "is not a size from 1 to 16M",
         "1 to 16M"},
        {{"sample", "fw.dat"},
         "--model",
         {"0", "0xFFFFFFFF"},
         {"0x100000000", "-1"},
         "is not a model code from 0 to 0xFFFFFFFF",
         "0 to 0xFFFFFFFF"},
    };
    for (const OptionRangeCase& c : cases) {
        SCOPED_TRACE(c.option);
        // Joining the value with "=" keeps one such as -1 from standing as an argument of its own.
        const auto withValue = [&c](const std::string& value) {
            auto arguments = c.command;
            arguments.push_back(c.option + "=" + value);
            return arguments;
        };
        for (const std::string& value : c.taken) {
            // Parsing is enough here; running these would write sample files or start an update.
            const auto parsed = ParseCommandLine(withValue(value));
            EXPECT_TRUE(parsed.options) << value << ": " << parsed.error;
        }
        for (const std::string& value : c.refused) {
            const CommandRun run = RunKorvanFlash(withValue(value));
            EXPECT_EQ(run.status, ExitStatus::Usage) << value;
            EXPECT_NE(run.err.find(c.option + ": \"" + value + "\" " + c.error), std::string::npos) << run.err;
        }
        // The first word of the command is its name, which is all that its help needs.
        const std::string help = RunKorvanFlash({c.command[0], "--help"}).out;
        EXPECT_TRUE(ShowsWholeRange(HelpLineOf(help, c.option), c.range)) << help;
    }
}

// Both the general help and that of update have to carry these lines, with the two spaces after
// the number. 130 is the shell convention of 128 plus the signal number, 2 for Ctrl-C.
TEST(ExitStatusHelp, NamesWritingFailuresAndInterruptions)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"update", "--help"}}) {
        const std::string help = RunKorvanFlash(arguments).out;
        EXPECT_NE(help.find("7  a file the command writes (sample, --trace) cannot be written"), std::string::npos);
        EXPECT_NE(help.find("130  interrupted by Ctrl-C or a termination request"), std::string::npos);
    }
}

} // namespace
} // namespace cli
