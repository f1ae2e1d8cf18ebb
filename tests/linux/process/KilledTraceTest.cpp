// korvan-flash --trace killed outright: the transcript keeps every exchange
// made until then.

#include <gtest/gtest.h>

#include <csignal>

#include "KorvanFlashRun.h"
#include "SpawnedProgram.h"
#include "update/CommandFrame.h"

namespace {

TEST(KorvanFlashKilled, TheTranscriptHoldsEveryExchangeUpToTheKill)
{
    const TempFile image = LargeSample();
    const TempFile transcript({});
    SpawnedProgram flash(
        {KORVAN_FLASH, "update", image.Path().string(), SLOW_WRITE, "--trace", transcript.Path().string()});
    ASSERT_EQ(flash.StartFailure(), "");
    ASSERT_TRUE(flash.WaitForOutput("Written 10%", PATIENCE)) << flash.Wait(PATIENCE).err;
    flash.Kill();
    const ProgramEnd end = flash.Wait(PATIENCE);
    ASSERT_EQ(end.signal, SIGKILL);

    const Transcript exchanges(transcript.Path());
    EXPECT_TRUE(exchanges.EndsWithAWholeLine()) << "ends with: " << exchanges.LastLine();
    EXPECT_NE(exchanges.Text().find("open read-write"), std::string::npos);
    EXPECT_GE(exchanges.Answers() + 1, exchanges.Commands()) << "at most the last command lacks its answer";
    EXPECT_EQ(exchanges.LastCommand(), CMD_WRITE_DATA) << "killed while writing";
}

} // namespace
