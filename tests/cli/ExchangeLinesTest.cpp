// -vv: a line for each exchange with the gamepad, its command and what came
// of it; -v alone keeps to the search's trace.

#include <gtest/gtest.h>

#include <array>

#include "CommandRunner.h"
#include "EmulatedBus.h"
#include "ShippedImage.h"
#include "TempFile.h"
#include "TextContains.h"
#include "TextLines.h"
#include "cli/ExchangeLines.h"
#include "update/CommandFrame.h"

namespace cli {
namespace {

// Compares by prefix, so a caller can stop before the part of a line that varies, such as an
// address or the time taken. The cast makes the signed count of std::count_if unsigned, to be
// compared with values such as 1u without a sign mismatch.
std::uint32_t CountStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    return static_cast<std::uint32_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

TEST(CommandLine, EachVerboseFlagTellsMore)
{
    // Verbosity is a sum: -v and --verbose add one each and -vv adds two, so {"--verbose", "-v"}
    // gives 1 + 1 = 2.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 0}, {{"-v"}, 1}, {{"--verbose"}, 1}, {{"-vv"}, 2}, {{"-v", "-v"}, 2}, {{"--verbose", "-v"}, 2},
    };
    for (const auto& [flags, verbosity] : cases) {
        std::vector<std::string> arguments{"update", "fw.dat"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        const auto parsed = ParseCommandLine(arguments);
        // This has to be an ASSERT, because the next line dereferences the options, which are not
        // there when parsing fails.
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->verbosity, verbosity) << ::testing::PrintToString(flags);
    }
}

TEST(ExchangeLines, NameTheCommandWhatItIsAboutAndWhatCameOfIt)
{
    // The write record below says 46 while its expected line says 5 bytes, so the size told has to
    // be that of this payload and not the record's own number.
    const std::array<std::uint8_t, 5> chunk{1, 2, 3, 4, 5};
    // The checksum record holds address 0 and length 12, so the 0x00003000 and 4096 expected of
    // its line can only come from decoding this payload.
    const auto region = update::RegionQuery{0x3000, 4096, 0}.Encode();
    using update::ExchangeFault;
    struct Case {
        update::ExchangeRecord record;
        const char* line; // up to the time taken
    };
    // After the fault come the reply type, the number of reads and the number of stale reports
    // dropped. The rows also fix the wording: "1 read" but "20 reads", and a reply type of 3 as
    // 0x0003. The last check of the test picks a row by its index, so the order of the rows
    // matters.
    const Case cases[] = {
        {{update::CMD_ERASE_BLOCK, 0x2000, 4096, {}, ExchangeFault::None, 0, 1, 0, {}},
         "erase block at 0x00002000, 4096 bytes: answered, 1 read, "},
        {{update::CMD_WRITE_DATA, 0x12340, 46, chunk, ExchangeFault::Silent, 0, 20, 0, {}},
         "write chunk at 0x00012340, 5 bytes: no answer, 20 reads, "},
        {{update::CMD_REGION_CRC, 0, 12, region, ExchangeFault::Unexpected, 0, 1, 0, {}},
         "region checksum at 0x00003000, 4096 bytes: no report echoed the command, 1 read, "},
        {{update::CMD_SAVE_HEAD, 0, 0, {}, ExchangeFault::NonZeroReplyType, 3, 1, 0, {}},
         "save head: echoed with reply type 0x0003, 1 read, "},
        {{update::CMD_END_UPDATE, 0, 0, {}, ExchangeFault::Lost, 0, 1, 0, {}},
         "end update: the gamepad is gone, 1 read, "},
        {{update::CMD_DEVICE_INFO, 0, 2, {}, ExchangeFault::None, 0, 1, 2, {}}, "model code: answered, 1 read, "},
        {{update::CMD_FLASH_LAYOUT, 0, 0, {}, ExchangeFault::None, 0, 1, 0, {}}, "flash layout: answered, 1 read, "},
    };
    for (const Case& c : cases) {
        // The time taken differs from record to record in real use, so only the text before it is
        // compared, and the unit is looked for separately.
        const std::string line = ExchangeLine(c.record);
        EXPECT_TRUE(line.starts_with(c.line)) << line;
        EXPECT_TRUE(line.find(" ms") != std::string::npos) << line;
    }
    // Row 5 is the model code exchange, the one row with 2 dropped reports; their count comes
    // after the time, at the end of the line.
    EXPECT_TRUE(ExchangeLine(cases[5].record).ends_with(" ms, 2 unread reports dropped first"));
}

// Runs the same update at both levels and holds the number of lines for each command against the
// frames the emulated gamepad counted. A missing line and a surplus one both fail.
TEST(ExchangeLines, TellEveryExchangeOfAnUpdateAtTwiceVerboseAndNoneAtOnce)
{
    TempFile image(ShippedImage(16 * 1024));
    for (const char* verbose : {"-v", "-vv"}) {
        SCOPED_TRACE(verbose);
        // A new bus for each run starts the frame counts afresh; with a shared one the frames of
        // the -v run would be counted against the lines of the -vv run.
        EmulatedBus bus("");
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), verbose}, {}, &bus.backend);
        ASSERT_EQ(run.status, ExitStatus::Success) << run.out << run.err;
        const auto lines = LinesOf(run.err);
        const bool told = std::string(verbose) == "-vv";
        const auto& gamepad = *bus.gamepads.front();
        // A start that goes on to "answered" also checks the result of each such exchange. Those
        // ending in "0x" leave the result open, because a changing address stands before it.
        const std::pair<const char*, std::uint16_t> commands[] = {
            {"model code: answered, 1 read", update::CMD_DEVICE_INFO},
            {"flash layout: answered, 1 read", update::CMD_FLASH_LAYOUT},
            {"erase block at 0x", update::CMD_ERASE_BLOCK},
            {"write chunk at 0x", update::CMD_WRITE_DATA},
            {"region checksum at 0x", update::CMD_REGION_CRC},
            // The gamepad takes longer to save the head than one read waits.
            {"save head: answered, ", update::CMD_SAVE_HEAD},
            {"end update: answered, 1 read", update::CMD_END_UPDATE},
        };
        // At -v the expected count is 0 for each command, although the gamepad received the same
        // kinds of frames.
        for (const auto& [start, command] : commands)
            EXPECT_EQ(CountStartingWith(lines, start), told ? gamepad.FramesReceived(command) : 0u) << start;
        EXPECT_FALSE(Contains(run.err, "no answer")) << run.err;
        if (told) {
            EXPECT_EQ(CountStartingWith(lines, "region checksum at 0x00001000, 4096 bytes: answered, 1 read, "), 1u);
        }
    }
}

TEST(ExchangeLines, TellTheExchangeThatFailedAndWhy)
{
    TempFile image(ShippedImage(16 * 1024));
    // Each fault names a command and which of its frames is hit. The third write is at 0x5C
    // because chunks hold 46 bytes: 0, 46, then 92, which is 0x5C. The text for the unplugged
    // gamepad begins after the address, so that case doesn't depend on which region was being
    // checked.
    const std::pair<const char*, const char*> cases[] = {
        {"mute=write@3", "write chunk at 0x0000005C, 46 bytes: no answer, 20 reads, "},
        {"refuse-only=save-head@1", "save head: echoed with reply type 0x0001, "},
        {"unplug=crc@1", ": the gamepad is gone, 1 read, "},
    };
    for (const auto& [fault, said] : cases) {
        SCOPED_TRACE(fault);
        EmulatedBus bus(fault);
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "-vv"}, {}, &bus.backend);
        EXPECT_EQ(run.status, ExitStatus::DeviceFailed);
        EXPECT_TRUE(Contains(run.err, said)) << run.err;
    }
}

// With two gamepads the lines of both go to one stream, so each is matched by path and compared
// with the frames of its own gamepad.
TEST(ExchangeLines, StartWithTheGamepadsPathWhenSeveralAreUpdated)
{
    TempFile image(ShippedImage(8 * 1024));
    EmulatedBus bus("count=2");
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all", "-vv"}, {}, &bus.backend);
    ASSERT_EQ(run.status, ExitStatus::Success) << run.out << run.err;
    const auto lines = LinesOf(run.err);
    for (std::size_t index = 0; index < bus.gamepads.size(); ++index) {
        // The first path carries no number and the second ends in "-2". The first is thus a prefix
        // of the second, and the ": " added below keeps the second gamepad's lines out of the
        // first one's count.
        const std::string path = index == 0 ? "emulated/korvan-gamepad" : "emulated/korvan-gamepad-2";
        EXPECT_EQ(CountStartingWith(lines, path + ": erase block at 0x"),
                  bus.gamepads[index]->FramesReceived(update::CMD_ERASE_BLOCK));
        EXPECT_EQ(CountStartingWith(lines, path + ": end update: answered"), 1u);
    }
}

} // namespace
} // namespace cli
