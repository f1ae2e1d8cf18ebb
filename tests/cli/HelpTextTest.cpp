// korvan-flash's help as a terminal shows it, and where each part of it is.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CommandRunner.h"
#include "text/HelpRows.h"

namespace cli {
namespace {

// Each help text is split at its line ends and every line measured by itself, so a failure shows
// the very line that is too long.
TEST(HelpText, EveryLineOfEveryHelpFitsEightyColumns)
{
    // The first entry names its type because the element type of the list is deduced from it; bare
    // braces alone would not compile.
    for (const std::vector<std::string>& asked : {std::vector<std::string>{"--help"},
                                                  {"list", "--help"},
                                                  {"info", "--help"},
                                                  {"update", "--help"},
                                                  {"sample", "--help"},
                                                  {"help", "help"},
                                                  {"help", "simulate"}}) {
        const CommandRun run = RunKorvanFlash(asked);
        ASSERT_EQ(run.status, ExitStatus::Success) << asked.front() << run.err;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), text::HELP_WIDTH) << asked.front() << ": " << line;
    }
}

TEST(HelpText, TheEmulatedGamepadsSettingsHaveATopicOfTheirOwn)
{
    const std::string simulate = RunKorvanFlash({"help", "simulate"}).out;
    for (const char* key : {"count=N", "frame-ms=MS", "refuse=CMD@N", "refuse-only=CMD@N", "stall=CMD@N", "access="})
        EXPECT_NE(simulate.find(key), std::string::npos) << key;
    const std::string update = RunKorvanFlash({"update", "--help"}).out;
    // One setting stands in for the rest here: update's help should point to the topic instead of
    // listing them.
    EXPECT_EQ(update.find("frame-ms="), std::string::npos) << "the settings are not repeated in update's help";
    EXPECT_NE(update.find("'korvan-flash help simulate'"), std::string::npos) << update;
}

TEST(HelpRow, WrapsAtWordsUnderItsColumnAndGivesAWideNameALineOfItsOwn)
{
    // The name with its indent, "  -q", takes 4 characters and is padded with 6 spaces to reach
    // column 10.
    EXPECT_EQ(text::HelpRow("-q", "short", 10), "  -q      short\n");
    // On one line the two words would take 10 + 40 + 1 + 40 = 91 columns, more than eighty, so the
    // second goes to the next line, indented by 10 spaces.
    const std::string longHelp(40, 'a');
    EXPECT_EQ(text::HelpRow("-x", longHelp + " " + longHelp, 10),
              "  -x      " + longHelp + "\n          " + longHelp + "\n");
    // "  --a-very-long-name" is 20 characters and already past column 10, so the text starts on
    // the line below.
    EXPECT_EQ(text::HelpRow("--a-very-long-name", "text", 10), "  --a-very-long-name\n          text\n");
}

} // namespace
} // namespace cli
