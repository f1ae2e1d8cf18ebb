/*
 * Checks what update and list do with a gamepad that someone else has claimed. The claim is taken
 * either straight from the emulated bus's backend or by a first update on another thread, and the
 * command under test gets the same backend, so it runs into that claim. The exit status and the
 * text show how the refusal is told, and the gamepad's frame log shows whether anything was sent
 * to it. Where a test takes the claim itself, it has to keep it until the command has returned.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "CommandRunner.h"
#include "EmulatedBus.h"
#include "FlashUpdateRun.h"
#include "ShippedImage.h"
#include "TempFile.h"
#include "TextContains.h"

namespace cli {
namespace {

// Spells out the path of the first emulated gamepad, so it fits only the tests in which that one
// is held.
const std::string HELD_MESSAGE = "The gamepad at emulated/korvan-gamepad is being updated by another program.";

TEST(GamepadHeldElsewhere, AnUpdateOfAGamepadAnotherUpdaterHoldsIsRefusedWithItsOwnStatusAndNothingSent)
{
    EmulatedBus bus("");
    auto held = bus.backend.Claim(emulator::DEFAULT_GAMEPAD_PATH);
    ASSERT_TRUE(held.claim);
    TempFile image(ShippedImage(16 * 1024));
    const CommandRun run = RunKorvanFlash({"update", image.Path().string()}, {}, &bus.backend);
    EXPECT_EQ(run.status, ExitStatus::Busy);
    EXPECT_TRUE(Contains(run.err, HELD_MESSAGE)) << run.err;
    EXPECT_EQ(bus.gamepads[0]->FrameLog().size(), 0u) << "not even asked for its model";

    // Letting go of the claim and running the same update again shows that the claim alone caused
    // the refusal, not the image or the bus.
    held.claim.reset();
    EXPECT_EQ(RunKorvanFlash({"update", image.Path().string(), "--quiet"}, {}, &bus.backend).status,
              ExitStatus::Success)
        << "once let go";
}

TEST(GamepadHeldElsewhere, ListSaysAHeldGamepadIsBusyWithoutAskingIt)
{
    EmulatedBus bus("");
    auto held = bus.backend.Claim(emulator::DEFAULT_GAMEPAD_PATH);
    const CommandRun human = RunKorvanFlash({"list"}, {}, &bus.backend);
    // A held gamepad is a state to report and not a failure of list, so the status stays Success.
    EXPECT_EQ(human.status, ExitStatus::Success);
    EXPECT_EQ(human.out, "emulated/korvan-gamepad  being updated by another program\n");
    const CommandRun json = RunKorvanFlash({"list", "--json"}, {}, &bus.backend);
    EXPECT_TRUE(Contains(json.out, "\"state\":\"busy\"")) << json.out;
    // Checked after both runs, so it covers the plain and the JSON listing.
    EXPECT_EQ(bus.gamepads[0]->FrameLog().size(), 0u);
}

TEST(GamepadHeldElsewhere, OfSeveralGamepadsTheHeldOneIsRefusedAndTheOthersUpdated)
{
    EmulatedBus bus("count=2");
    // Paths are numbered from 1 and the vector from 0, so path 2 is gamepads[1].
    auto held = bus.backend.Claim(emulator::EmulatedGamepadPath(2));
    TempFile image(ShippedImage(16 * 1024));
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all"}, {}, &bus.backend);
    // One refused gamepad decides the status of the whole run, even though the other was updated.
    EXPECT_EQ(run.status, ExitStatus::Busy);
    ExpectFlashHoldsImage(*bus.gamepads[0], ShippedImage(16 * 1024));
    EXPECT_EQ(bus.gamepads[1]->FrameLog().size(), 0u);
    EXPECT_TRUE(Contains(run.out + run.err, "is being updated by another program")) << run.out << run.err;
}

TEST(GamepadHeldElsewhere, ASecondUpdaterStartedDuringAnUpdateIsRefusedAndTheFirstWritesItsImageWhole)
{
    // Slow erases keep the first update going while the second starts.
    EmulatedBus bus("erase-ms=100");
    TempFile first(ShippedImage(16 * 1024));
    TempFile second(ShippedImage(16 * 1024, 2));
    // The lambda uses the bus and the image by reference. That holds even if the test ends early,
    // since the future is declared after them and its destructor waits for the run to finish.
    auto firstRun = std::async(std::launch::async, [&] {
        return RunKorvanFlash({"update", first.Path().string(), "--quiet"}, {}, &bus.backend);
    });
    // The first erase frame proves that the first update holds the gamepad. The wait of 1 ms paces
    // the loop and also ends it if the first run finishes without erasing, which would otherwise
    // spin forever.
    while (bus.gamepads[0]->FramesReceived(update::CMD_ERASE_BLOCK) == 0 &&
           firstRun.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    const CommandRun secondRun = RunKorvanFlash({"update", second.Path().string()}, {}, &bus.backend);
    EXPECT_EQ(secondRun.status, ExitStatus::Busy);
    EXPECT_TRUE(Contains(secondRun.err, HELD_MESSAGE)) << secondRun.err;
    // get() waits for the first update to end, so it has to come before the flash is compared.
    EXPECT_EQ(firstRun.get().status, ExitStatus::Success);
    ExpectFlashHoldsImage(*bus.gamepads[0], ShippedImage(16 * 1024));
}

} // namespace
} // namespace cli
