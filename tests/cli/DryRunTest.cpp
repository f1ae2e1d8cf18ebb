// update --dry-run: everything an update checks, then what it would do, and
// nothing erased or written.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "CommandRunner.h"
#include "EmulatedBus.h"
#include "ShippedImage.h"
#include "TempFile.h"
#include "TextContains.h"
#include "cli/DryRun.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

// The plan is filled by position, so the numbers depend on the order of UpdatePlan's fields. 5699
// chunks fit 46 bytes each: 262144 / 46 is 5698.8, rounded up for a shorter last chunk.
TEST(DryRun, TellsWhatTheUpdateWouldDoAndTheLeastTimeItTakes)
{
    // 256 KiB: 64 blocks and regions (2 of them the head), 5699 chunks; two
    // 1 ms frames an exchange, 20 ms before each body region's checksum and
    // 2 s before the end: 5829 exchanges and 3.24 s of pauses.
    const update::UpdatePlan plan{64, 5699, 62, 2, 4096, 0, 262144};
    // 64 erases, 5699 writes and 64 checksums are 5827 exchanges, and two more make 5829. At 2 ms
    // each they take 11.658 s; the pauses are 62 * 20 ms + 2 s = 3.24 s, which gives 14.898 s,
    // shown as 14.9. The flash range ends at 64 * 4096 = 0x040000, the first address not erased.
    EXPECT_EQ(DryRunText(plan),
              "Dry run: the update would erase 64 blocks of 4096 bytes (flash 0x000000 to 0x040000), write 262144 "
              "bytes in 5699 chunks from flash offset 0x000000, and verify 64 regions: at least 14.9 s on USB full "
              "speed, plus the gamepad's own erase and write times. Nothing was erased or written.");
}

TEST(DryRun, ChecksTheImageAndTheGamepadAndEndsAsTheUpdateWouldBeforeErasing)
{
    struct Case {
        const char* name;
        const char* gamepad;
        std::uint32_t model;
        ExitStatus status;
        const char* said;
        std::uint32_t layoutsAsked;
    };
    // 64 KiB in blocks of 4096 bytes are 16 blocks. The image for another model is refused before
    // the gamepad is asked for its layout, hence 0; the silent gamepad did receive the question,
    // hence 1.
    const Case cases[] = {
        {"an image that fits", "", update::TARGET_GAMEPAD_TYPE, ExitStatus::Success,
         "Dry run: the update would erase 16 blocks of 4096 bytes", 1},
        {"an image for another model", "", 0x1C42, ExitStatus::FileRefused, "is firmware for model 0x1C42", 0},
        {"a gamepad that keeps its layout to itself", "drop=layout@1", update::TARGET_GAMEPAD_TYPE,
         ExitStatus::DeviceFailed, "stopped answering", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedBus bus(c.gamepad);
        std::vector<std::uint8_t> bytes = ShippedImage(64 * 1024);
        std::array<std::uint8_t, update::FIRMWARE_HEADER_SIZE> headerBytes{};
        std::copy_n(bytes.begin(), headerBytes.size(), headerBytes.begin());
        // Only the pid in the header changes; the bytes after the header stay those of the shipped
        // image.
        update::zr_firmware_header header = update::zr_firmware_header::Parse(headerBytes);
        header.pid = c.model;
        const auto encoded = header.Encode();
        std::copy(encoded.begin(), encoded.end(), bytes.begin());
        TempFile image(bytes);
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--dry-run"}, {}, &bus.backend);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        // Both streams are searched together, so a case need not say whether its text is a result
        // or an error.
        EXPECT_TRUE(Contains(run.out + run.err, c.said)) << run.out << run.err;
        EXPECT_FALSE(Contains(run.out, "Updated successfully")) << run.out;
        const auto& gamepad = *bus.gamepads.front();
        EXPECT_EQ(gamepad.FramesReceived(update::CMD_FLASH_LAYOUT), c.layoutsAsked);
        // Holds for every case, including the one that ends in success.
        EXPECT_EQ(gamepad.FramesReceived(update::CMD_ERASE_BLOCK), 0u);
        EXPECT_EQ(gamepad.FramesReceived(update::CMD_WRITE_DATA), 0u);
        EXPECT_EQ(gamepad.FramesReceived(update::CMD_END_UPDATE), 0u);
    }
}

TEST(DryRun, LooksAtOneGamepad)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    const std::string file = image.Path().string();
    // Several gamepads can be asked for with --all or by repeating --device, and a dry run must
    // refuse both. No bus is passed to the run.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"update", file, "--simulate=count=2", "--all", "--dry-run"},
          {"update", file, "--device", "emulated/korvan-gamepad", "--device", "emulated/korvan-gamepad-2",
           "--dry-run"}}) {
        const CommandRun run = RunKorvanFlash(arguments);
        EXPECT_EQ(run.status, ExitStatus::Usage) << run.err;
    }
}

} // namespace
} // namespace cli
