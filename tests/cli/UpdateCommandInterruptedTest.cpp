// The update command asked to stop: between two exchanges of the update, or
// while it waits for the gamepad to be connected.

#include <gtest/gtest.h>

#include "CommandRunner.h"
#include "TempFile.h"
#include "TextContains.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

TEST(UpdateCommandInterrupted, AnInterruptionStopsTheUpdateBetweenExchangesWithStatus130)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 16 * 1024}));
    int asked = 0;
    // Asked before every exchange: the interruption comes half-way through.
    const CommandRun run =
        RunKorvanFlash({"update", image.Path().string(), "--simulate"}, [&asked] { return ++asked > 100; });
    EXPECT_EQ(run.status, ExitStatus::Interrupted) << run.err;
    EXPECT_TRUE(Contains(run.err, "korvan-flash: Interrupted while")) << run.err;
    EXPECT_FALSE(Contains(run.out, "Updated successfully.")) << run.out;
}

TEST(UpdateCommandInterrupted, AnInterruptionEndsTheWaitForTheGamepadWithStatus130)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 16 * 1024}));
    const CommandRun run =
        RunKorvanFlash({"update", image.Path().string(), "--simulate=plug-after-ms=5000", "--wait=60"},
                       [] { return true; });
    EXPECT_EQ(run.status, ExitStatus::Interrupted) << run.err;
    EXPECT_EQ(run.err, "korvan-flash: Interrupted while waiting for the gamepad; nothing was written.\n");
}

} // namespace
} // namespace cli
