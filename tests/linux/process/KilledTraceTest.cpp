// korvan-flash --trace killed outright: the transcript keeps every exchange
// made until then.

#include <gtest/gtest.h>

#include <csignal>

#include "KorvanFlashRun.h"
#include "update/CommandFrame.h"

namespace {

// SIGKILL leaves no chance to flush, so what the file holds had already left the program's own
// buffers when each exchange was made.
TEST(KorvanFlashKilled, TheTranscriptHoldsEveryExchangeUpToTheKill)
{
    TracedSlowUpdate update;
    ASSERT_TRUE(update.Writing());
    update.flash.Kill();
    const ProgramEnd end = update.flash.Wait(PATIENCE);
    ASSERT_EQ(end.signal, SIGKILL);

    const Transcript exchanges(update.transcript.Path());
    EXPECT_TRUE(exchanges.EndsWithAWholeLine()) << "ends with: " << exchanges.LastLine();
    EXPECT_NE(exchanges.Text().find("open read-write"), std::string::npos);
    // Kill can fall between a command and its answer: 41 commands with 40 answers pass, with 39
    // they do not.
    EXPECT_GE(exchanges.Answers() + 1, exchanges.Commands()) << "at most the last command lacks its answer";
    EXPECT_EQ(exchanges.LastCommand(), update::CMD_WRITE_DATA) << "killed while writing";
}

} // namespace
