// korvan-flash whose standard output nobody reads any more (`| head -3`, a
// pager quit early): the update runs to its end and its status is the exit
// status.

#include <gtest/gtest.h>

#include "KorvanFlashRun.h"
#include "SpawnedProgram.h"
#include "update/CommandFrame.h"

namespace {

// With the pipe's read end gone before the start, a write to standard output raises SIGPIPE, whose
// default action would end the program by a signal instead of with status 0. The transcript goes
// to a file of its own, so it can still show how far the update got.
TEST(KorvanFlashClosedOutput, AnUpdateWhoseOutputNobodyReadsRunsToItsEnd)
{
    const TempFile image = Sample(64 * 1024);
    const FreeName transcript;
    SpawnedProgram flash({KORVAN_FLASH, "update", image.Path().string(), "--simulate", "--trace",
                          transcript.Path().string()},
                         StandardOutput::Closed);
    ASSERT_EQ(flash.StartFailure(), "");
    const ProgramEnd end = flash.Wait(PATIENCE);

    ASSERT_EQ(end.exitStatus, 0) << "ended by signal " << end.signal.value_or(0) << "\n" << end.err;
    // Standard error is still read here, so a complaint about the lost output would show.
    EXPECT_EQ(end.err, "");
    const Transcript exchanges(transcript.Path());
    EXPECT_EQ(exchanges.LastCommand(), update::CMD_END_UPDATE) << "the update was ended on the gamepad";
    EXPECT_TRUE(exchanges.LastIsAnAnswer());
}

TEST(KorvanFlashClosedOutput, AFailedUpdateKeepsItsOwnStatusWhenNobodyReadsItsOutput)
{
    const TempFile image = Sample(64 * 1024);
    // The emulated unplugging makes the update itself fail, so status 1 and the message about the
    // chunk must come from that and not from the closed output.
    SpawnedProgram flash({KORVAN_FLASH, "update", image.Path().string(), "--simulate=unplug=write@5", "--json"},
                         StandardOutput::Closed);
    ASSERT_EQ(flash.StartFailure(), "");
    const ProgramEnd end = flash.Wait(PATIENCE);

    ASSERT_EQ(end.exitStatus, 1) << "ended by signal " << end.signal.value_or(0) << "\n" << end.err;
    EXPECT_NE(end.err.find("while writing the chunk at flash offset"), std::string::npos) << end.err;
}

} // namespace
