// What korvan-flash answers its shell completion scripts (__complete): for
// the words typed, the part of the last one that stays and what may follow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunner.h"
#include "cli/Completion.h"

namespace cli {
namespace {

using Lines = std::vector<std::string>;

TEST(Completion, AnswersWhatMayFollowTheWordsTypedFromTheCommandDeclarations)
{
    const struct {
        Lines typed;
        Lines answer;
    } cases[] = {
        // The command, or the program's options.
        {{""}, {"", "list", "info", "update", "sample", "help", "--help", "--version"}},
        {{"up"}, {"", "update"}},
        {{"--"}, {"", "--help", "--version"}},
        {{"upgrade", ""}, {""}},
        // A command's options: an optional value's '=' comes with the name.
        {{"info", "-"}, {"", "--json", "--help", "-h"}},
        {{"update", "--w"}, {"", "--wait="}},
        {{"update", "--de"}, {"", "--device"}},
        {{"help", "-"}, {""}},
        // An option's value: next, or after '=' (an optional one only there).
        {{"update", "--device", ""}, {"", ":gamepads"}},
        {{"update", "--device=/dev/hid"}, {"--device=", ":gamepads"}},
        {{"update", "--trace", "n"}, {"", ":files *"}},
        {{"update", "--trace=n"}, {"--trace=", ":files *"}},
        {{"update", "--wait", ""}, {"", ":files *.dat"}},
        {{"update", "--wait="}, {"--wait="}},
        {{"update", "--count", ""}, {""}},
        {{"sample", "--size", ""}, {""}},
        {{"update", "--quiet="}, {""}},
        {{"update", "--size="}, {""}},
        {{"list", "--simulate"}, {"", "--simulate="}},
        // The settings' items are comma-separated: the last one's key.
        {{"list", "--simulate=count=2,fl"}, {"--simulate=count=2,", "flash="}},
        {{"update", "--simulate=refuse"}, {"--simulate=", "refuse=", "refuse-only="}},
        {{"update", "--simulate=count=2"}, {"--simulate="}},
        // FILE or COMMAND, once; after "--" whatever it looks like.
        {{"update", "--device", "/dev/hidraw3", ""}, {"", ":files *.dat"}},
        {{"info", "fw.dat", ""}, {""}},
        {{"update", "--", "-"}, {"", ":files *.dat"}},
        {{"update", "--", "-fw.dat", ""}, {""}},
        {{"list", ""}, {""}},
        {{"help", ""}, {"", "list", "info", "update", "sample", "help", "simulate"}},
        {{"help", "s"}, {"", "sample", "simulate"}},
        {{"help", "update", ""}, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompletionAnswer(c.typed), c.answer) << ::testing::PrintToString(c.typed);
}

TEST(Completion, KorvanFlashPrintsTheAnswerALineEach)
{
    const CommandRun run = RunKorvanFlash({"__complete", "update", "--trace=n"});
    EXPECT_EQ(run.status, ExitStatus::Success);
    EXPECT_EQ(run.out, "--trace=\n:files *\n");
    EXPECT_EQ(run.err, "");
}

TEST(Completion, TheCommandThatAnswersIsInNoHelpAndOfferedByNoCompletion)
{
    for (const Lines& asked :
         {Lines{"--help"}, {"list", "--help"}, {"info", "--help"}, {"update", "--help"}, {"sample", "--help"}})
        EXPECT_EQ(RunKorvanFlash(asked).out.find(COMPLETE_COMMAND), std::string::npos) << asked.front();
    EXPECT_EQ(CompletionAnswer({"_"}), Lines{""});
    EXPECT_EQ(CompletionAnswer({"help", "_"}), Lines{""});
}

} // namespace
} // namespace cli
