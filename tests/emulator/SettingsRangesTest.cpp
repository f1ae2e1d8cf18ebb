/*
 * Runs the settings parser over the edges of its numeric ranges and holds its errors and the help
 * text to the same limits. One table drives the main test: for each setting, texts that must
 * parse, texts that must not, a phrase the error must contain and the range its help line must
 * show. A limit changed in just one of parser, error or help fails here, so they have to change
 * together with the table. The last test checks the range matching itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "HelpLines.h"
#include "emulator/EmulatorSettings.h"

namespace emulator {
namespace {

// Each number of the settings text has a range the help shows: its bounds
// are taken, and a step beyond either is refused with an error naming it.
struct RangeCase {
    // Owning strings, because one text below is put together at run time; the views further down
    // point at literals.
    std::vector<std::string> taken;
    std::vector<std::string> refused;
    std::string_view error;    // each refusal says this
    std::string_view range;    // and the help shows this, whole,
    std::string_view helpLine; // on the line that starts so
};

TEST(EmulatorSettingsRanges, BoundsAreTakenAndAStepBeyondIsRefusedNamingTheRange)
{
    // Refused values sit one step beyond a bound or are large enough to trip a conversion. 16M is
    // 16777216, so 16777217 and 0x1000001 are one too many; 4096M and 0x100000000 are both 2^32,
    // which would become 0 if cut to 32 bits; the 23 nines do not fit 64 bits, and a 1 with 400
    // zeros is beyond a double. Two bounds are taken only along with a flash size:
    // start=4294967295 with flash=1 ends at exactly 2^32, and 0xFFFFFF is the last offset of a 16M
    // flash.
    const RangeCase cases[] = {
        {{"model=0", "model=0xFFFF"},
         {"model=0x10000", "model=99999999999999999999999"},
         "not a model code from 0 to 0xFFFF",
         "0 to 0xFFFF",
         "model="},
        {{"start=0", "start=4294967295,flash=1"},
         {"start=0x100000000", "start=4096M"},
         "not a size from 0 to 4294967295",
         "0 to 4294967295",
         "start="},
        {{"block=1", "block=16M"}, {"block=0", "block=0x1000001"}, "not a size from 1 to 16M", "1 to 16M", "block="},
        {{"flash=1", "flash=16M"},
         {"flash=0", "flash=16777217", "flash=4096M"},
         "not a size from 1 to 16M",
         "1 to 16M",
         "flash="},
        {{"frame-ms=0", "frame-ms=60000"},
         {"frame-ms=60000.001"},
         "not a number of milliseconds from 0 to 60000",
         "0 to 60000",
         "frame-ms="},
        {{"erase-ms=0", "erase-ms=60000"},
         {"erase-ms=60001"},
         "not a number of milliseconds from 0 to 60000",
         "0 to 60000",
         "erase-ms="},
        {{"write-ms=0", "write-ms=60000"},
         {"write-ms=86400000"},
         "not a number of milliseconds from 0 to 60000",
         "0 to 60000",
         "write-ms="},
        {{"late-ms=0", "late-ms=60000"},
         {"late-ms=86400001"},
         "not a number of milliseconds from 0 to 60000",
         "0 to 60000",
         "late-ms="},
        {{"plug-after-ms=0", "plug-after-ms=86400000"},
         {"plug-after-ms=86400000.5", "plug-after-ms=1" + std::string(400, '0')},
         "not a number of milliseconds from 0 to 86400000",
         "0 to 86400000",
         "plug-after-ms="},
        {{"drop=write@1", "mute=crc@1000000"},
         {"drop=write@0", "late=end@1000001", "unplug=end@0x100000000"},
         "frame number is not a number from 1 to 1000000",
         "1 to 1000000",
         "CMD:"},
        {{"bitflip=0", "bitflip=0xFFFFFF,flash=16M"},
         {"bitflip=0x1000000", "bitflip=0x100000000"},
         "not a flash offset from 0 to 0xFFFFFF",
         "0 to 0xFFFFFF",
         "bitflip="},
        {{"count=1", "count=16"},
         {"count=0", "count=17"},
         "not a number of gamepads from 1 to 16",
         "1 to 16",
         "count="},
        {{"model=1@1", "count=16,drop=write@3@16"},
         {"model=1@0", "count=16,drop=write@3@17"},
         "gamepad is not a number from 1 to 16",
         "1 to 16",
         "count="}, // @G names a gamepad that count put on the bus
    };
    const std::string help = EmulatorSettingsHelp();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.error);
        for (const std::string& text : c.taken) {
            const GamepadsParseResult result = ParseEmulatedGamepads(text);
            // An accepted text gives at least one gamepad; a refused one gives an empty list and
            // an error.
            EXPECT_FALSE(result.gamepads.empty()) << text << ": " << result.error;
        }
        for (const std::string& text : c.refused) {
            const GamepadsParseResult result = ParseEmulatedGamepads(text);
            EXPECT_TRUE(result.gamepads.empty()) << text;
            // Searched for rather than compared, so the error may say more around the phrase.
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        }
        EXPECT_TRUE(ShowsWholeRange(HelpLineOf(help, c.helpLine), c.range)) << help;
    }
}

TEST(EmulatorSettingsRanges, ARangeInTheHelpCountsOnlyWhole)
{
    // "1 to 16" is the beginning of "1 to 16M", so a plain substring search would wrongly find it
    // here.
    EXPECT_FALSE(ShowsWholeRange("  block=SIZE  block size, 1 to 16M (default 4K)", "1 to 16"));
    EXPECT_TRUE(ShowsWholeRange("  count=N  gamepads on the bus, 1 to 16 (default 1)", "1 to 16"));
}

} // namespace
} // namespace emulator
