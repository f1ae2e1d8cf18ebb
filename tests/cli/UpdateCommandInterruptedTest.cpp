// The update command asked to stop: between two exchanges of the update, or
// while it waits for the gamepad to be connected.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CommandRunner.h"
#include "TempFile.h"
#include "TextContains.h"
#include "update/SampleImage.h"

#ifdef _WIN32
#include "platform/sys/InterruptRequests.h"
#include "platform/sys/win32/ConsoleControl.h"
#endif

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

#ifdef _WIN32

// The session ending reaches korvan-flash as a console event, on a thread of
// the system's, which the system lets run a few seconds before it ends the
// program.
class UpdateCommandAtSessionEnd : public ::testing::TestWithParam<DWORD> {};

TEST_P(UpdateCommandAtSessionEnd, StopsBetweenExchangesAndSaysSoAsForCtrlC)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 16 * 1024}));
    const platform::sys::InterruptRequests requests;
    std::jthread system;
    int asked = 0;
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate"}, [&] {
        // Half-way, the event comes between two exchanges.
        if (++asked == 100) {
            system = std::jthread([event = GetParam()] { platform::sys::win32::OnConsoleControl(event); });
            const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!requests.Requested() && std::chrono::steady_clock::now() < patience)
                std::this_thread::yield();
        }
        return requests.Requested();
    });
    EXPECT_EQ(run.status, ExitStatus::Interrupted) << run.err;
    EXPECT_TRUE(Contains(run.err, "korvan-flash: Interrupted while")) << run.err;
    EXPECT_FALSE(Contains(run.out, "Updated successfully.")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Events, UpdateCommandAtSessionEnd, ::testing::Values(CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT),
                         [](const ::testing::TestParamInfo<DWORD>& event) {
                             return event.param == CTRL_LOGOFF_EVENT ? "LogOff" : "ShutDown";
                         });

#endif

} // namespace
} // namespace cli
