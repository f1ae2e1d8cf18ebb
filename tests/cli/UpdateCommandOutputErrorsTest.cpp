// Output that cannot be written (a closed pipe, a full disk) never stops an
// update nor changes its exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "EmulatedBus.h"
#include "FlashUpdateRun.h"
#include "ShippedImage.h"
#include "TempFile.h"
#include "platform/sys/OwnedFile.h"

namespace cli {
namespace {

// Runs one update that succeeds and one that loses its gamepad, both with output and errors going
// to a handle that takes no writes, and then asks the emulated gamepad how far the update got.
TEST(UpdateCommandOutputErrors, AnUpdateWhoseOutputFailsRunsToItsEndWithItsOwnStatus)
{
    const std::vector<std::uint8_t> bytes = ShippedImage(16 * 1024);
    TempFile image(bytes);
    TempFile unwritable({});
    struct Case {
        std::string settings;
        std::vector<std::string> options;
        ExitStatus status;
    };
    const std::string file = image.Path().string();
    const Case cases[] = {
        {"", {}, ExitStatus::Success},
        {"unplug=write@5", {"--json"}, ExitStatus::DeviceFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Opened for reading only: every write to it fails.
        const platform::sys::OwnedFile failing(std::fopen(unwritable.Path().string().c_str(), "r"));
        // Stops here if the file did not open, as a null handle would test something other than
        // failing writes.
        ASSERT_TRUE(failing);
        EmulatedBus bus(c.settings);
        // The same failing handle serves as both streams, nothing asks for an interruption, and
        // the last function returns at once instead of pausing.
        const Console console{failing.get(),        failing.get(), false,
                              [] { return false; }, &bus.backend,  [](std::chrono::milliseconds) {}};
        std::vector<std::string> arguments{"update", file};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(RunCommandLine(arguments, console), c.status);
        const emulator::GamepadEmulator& gamepad = *bus.gamepads.front();
        if (c.status == ExitStatus::Success) {
            ExpectFlashHoldsImage(gamepad, bytes);
            EXPECT_TRUE(gamepad.HasLeft()) << "told to end the update";
        } else {
            // Five write frames show that the update went on past its first failed output, up to
            // the fault at write@5.
            EXPECT_EQ(gamepad.FramesReceived(update::CMD_WRITE_DATA), 5u) << "ran to the unplug";
        }
    }
}

} // namespace
} // namespace cli
