/*
 * Pins down how one line of comma-separated key=value items becomes the settings of 1 to 16
 * emulated gamepads, and which error names a bad item. An item may end in '@' and a gamepad
 * number, which limits it to that gamepad; without one it holds for the whole bus. Expected lists
 * start from default settings and are compared whole with what ParseEmulatedGamepads returns, so a
 * setting that lands on the wrong gamepad fails as well. The last test holds the parser for a
 * single gamepad to the same results, except that it refuses a larger count.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/EmulatorSettings.h"
#include "update/CommandFrame.h"

namespace emulator {
namespace {

// `count` gamepads with the defaults, each then changed by `change` given its
// number (from 1).
std::vector<EmulatorSettings> Gamepads(std::size_t count, void (*change)(EmulatorSettings&, std::size_t number))
{
    std::vector<EmulatorSettings> gamepads(count);
    // Numbers start at 1 like those after '@' in the text, so gamepad 2 is element 1 of the list.
    for (std::size_t number = 1; number <= count; ++number)
        change(gamepads[number - 1], number);
    return gamepads;
}

// For cases where only the number of gamepads matters and each must keep its defaults.
void Unchanged(EmulatorSettings&, std::size_t) {}

// The whole list is compared, so its length and the order of the gamepads count too.
struct GoodBusCase {
    std::string_view text;
    std::vector<EmulatorSettings> expected;
};

TEST(EmulatedGamepads, CountAndItemsForOneGamepadGiveEachGamepadItsSettings)
{
    const GoodBusCase cases[] = {
        {"", Gamepads(1, Unchanged)},
        {"count=3", Gamepads(3, Unchanged)},
        {"count=0x10", Gamepads(16, Unchanged)},
        {"model=0x1111@1", Gamepads(1, [](EmulatorSettings& s, std::size_t) { s.model = 0x1111; })},
        {"count=4,mute=write@50@2", Gamepads(4,
                                             [](EmulatorSettings& s, std::size_t number) {
                                                 // In "write@50@2" the first '@' belongs to the fault
                                                 // and gives frame 50, the second gives gamepad 2.
                                                 // The other three gamepads must end up without
                                                 // faults.
                                                 if (number == 2)
                                                     s.faults = {{FaultKind::Mute, update::CMD_WRITE_DATA, 50}};
                                             })},
        {"count=4,frame-ms=1@3,model=0x1111@2,bitflip=0x100@4,access=denied@2,plug-after-ms=5@1",
         Gamepads(4,
                  [](EmulatorSettings& s, std::size_t number) {
                      // Each line also spells out what the gamepads not named must keep:
                      // "frame-ms=1@3" leaves 0 on gamepads 1, 2 and 4.
                      s.frameMs = number == 3 ? 1 : 0;
                      s.model = number == 2 ? 0x1111 : 0x1C41;
                      // The flip is limited to gamepad 4, so the lists of the other three stay
                      // empty.
                      if (number == 4)
                          s.bitflips = {0x100};
                      s.accessDenied = number == 2;
                      s.plugAfterMs = number == 1 ? 5 : 0;
                  })},
        {"count=3,plug-when=/tmp/all,plug-when=/tmp/two@2",
         Gamepads(3, [](EmulatorSettings& s,
                        std::size_t number) { s.plugWhenPath = number == 2 ? "/tmp/two" : "/tmp/all"; })},
        // A fault's own '@' comes first: this is frame 2 on every gamepad.
        {"count=2,drop=write@2", Gamepads(2,
                                          [](EmulatorSettings& s, std::size_t) {
                                              s.faults = {{FaultKind::Drop, update::CMD_WRITE_DATA, 2}};
                                          })},
        // count may come last.
        {"mute=crc@1@2,count=2", Gamepads(2,
                                          [](EmulatorSettings& s, std::size_t number) {
                                              if (number == 2)
                                                  s.faults = {{FaultKind::Mute, update::CMD_REGION_CRC, 1}};
                                          })},
        {" count = 2 , model = 0x1111 @ 2 , drop = write @ 3 @ 2 ",
         Gamepads(2,
                  [](EmulatorSettings& s, std::size_t number) {
                      // Spaces around ',', '=' and both '@' are dropped. Here '@ 3 @ 2' still
                      // means frame 3 on gamepad 2.
                      if (number == 2) {
                          s.model = 0x1111;
                          s.faults = {{FaultKind::Drop, update::CMD_WRITE_DATA, 3}};
                      }
                  })},
        // A setting for one gamepad wins over the same one for all, in either order.
        {"count=3,flash=512K,flash=2M@2",
         Gamepads(3,
                  [](EmulatorSettings& s, std::size_t number) { s.flashSize = number == 2 ? 2u << 20 : 512u << 10; })},
        {"count=3,flash=2M@2,flash=512K",
         Gamepads(3,
                  [](EmulatorSettings& s, std::size_t number) { s.flashSize = number == 2 ? 2u << 20 : 512u << 10; })},
        {"count=2,access=denied,access=granted@1,late-ms=1@2,late-ms=2",
         Gamepads(2,
                  [](EmulatorSettings& s, std::size_t number) {
                      // Gamepad 1 gets its own "granted" after the general "denied", while gamepad
                      // 2 gets its own 1 ms before the general 2 ms. Both orders must give the
                      // same precedence.
                      s.accessDenied = number == 2;
                      s.lateMs = number == 2 ? 1 : 2;
                  })},
        // Faults and bit flips add up, in the order given.
        {"count=2,drop=write@3,drop=write@5@2,garbage=info@1",
         Gamepads(2,
                  [](EmulatorSettings& s, std::size_t number) {
                      s.faults = {{FaultKind::Drop, update::CMD_WRITE_DATA, 3}};
                      // The middle fault is inserted between the two others because that is its
                      // place in the text: gamepad 2 has frames 3 and 5 of write, then info, and
                      // gamepad 1 only the first and the last.
                      if (number == 2)
                          s.faults.push_back({FaultKind::Drop, update::CMD_WRITE_DATA, 5});
                      s.faults.push_back({FaultKind::Garbage, update::CMD_DEVICE_INFO, 1});
                  })},
        {"count=2,bitflip=1@2,bitflip=2",
         Gamepads(2,
                  [](EmulatorSettings& s, std::size_t number) {
                      // Unlike a size or a model, a flip for all does not give way to a gamepad's
                      // own: gamepad 2 has both 1 and 2.
                      s.bitflips = number == 2 ? std::vector<std::uint32_t>{1, 2} : std::vector<std::uint32_t>{2};
                  })},
        // Each gamepad's flash is checked against its own start and size.
        {"count=2,start=0xFFF00000,start=0@2,flash=2M@2,bitflip=0x1FFFFF@2",
         Gamepads(2,
                  [](EmulatorSettings& s, std::size_t number) {
                      // 0xFFF00000 plus 1 MiB is exactly 4 GiB, which is still accepted. Gamepad 2
                      // with its 2 MiB would not fit there, so its own start of 0 has to be used
                      // in the check.
                      s.startOffset = number == 1 ? 0xFFF00000 : 0;
                      s.flashSize = number == 1 ? 1u << 20 : 2u << 20;
                      // 0x1FFFFF is the last byte of 2 MiB and lies beyond the 1 MiB of gamepad 1,
                      // so the flip must be checked against gamepad 2 alone.
                      if (number == 2)
                          s.bitflips = {0x1FFFFF};
                  })},
    };
    for (const GoodBusCase& c : cases) {
        // Adds the text to a failure's message, the only way to tell which case of the loop
        // failed.
        SCOPED_TRACE(c.text);
        const GamepadsParseResult result = ParseEmulatedGamepads(c.text);
        // Checked first so that a refused text shows the parser's reason, not just a list that
        // differs.
        EXPECT_EQ(result.error, "");
        EXPECT_TRUE(result.gamepads == c.expected);
    }
}

// The error is matched as a part, so the parser may add further hints after it without breaking a
// case.
struct BadBusCase {
    std::string_view text;
    std::string_view error; // the error must contain this
};

TEST(EmulatedGamepads, BadCountsAndGamepadNumbersAreRefusedNamingTheItem)
{
    // A number is checked against the final count: "model=1@3,count=2" is refused though count
    // comes last, and without any count the limit is 1. Giving count twice is refused even with
    // equal values. The flip at 0x80000 is 524288, the first offset past gamepad 2's 512K,
    // although it fits the default flash of gamepad 1.
    const BadBusCase cases[] = {
        {"mute=write@50@2", "\"mute=write@50@2\": gamepad 2 is beyond count=1"},
        {"count=2,model=1@3", "\"model=1@3\": gamepad 3 is beyond count=2"},
        {"model=1@3,count=2", "\"model=1@3\": gamepad 3 is beyond count=2"},
        {"count=2,count=3", "\"count=3\": count given more than once"},
        {"count=2,count=2", "\"count=2\": count given more than once"},
        {"count=2@1", "\"count=2@1\": count is the whole bus's, not one gamepad's"},
        {"count=", "\"count=\": not a number of gamepads from 1 to 16"},
        {"count=two", "\"count=two\": not a number of gamepads from 1 to 16"},
        {"model=1@x", "\"model=1@x\": gamepad is not a number from 1 to 16"},
        {"model=1@", "\"model=1@\": gamepad is not a number from 1 to 16"},
        {"drop=write@3@", "\"drop=write@3@\": gamepad is not a number from 1 to 16"},
        {"drop=write@3@2@1", "\"drop=write@3@2@1\": gamepad is not a number from 1 to 16"},
        {"count=2,blok=1@2", "unknown key \"blok\""},
        {"count=2,drop=write", "\"drop=write\": expected COMMAND@FRAME"},
        {"count=2,model=0x10000@2", "\"model=0x10000@2\": not a model code from 0 to 0xFFFF"},
        {"count=2,flash=1M@2,flash=2M@2", "\"flash=2M@2\": flash given more than once for gamepad 2"},
        {"count=2,plug-when=/tmp/a@3", "\"plug-when=/tmp/a@3\": gamepad 3 is beyond count=2"},
        {"count=2,plug-when=@2", "\"plug-when=@2\": expected the path of a file"},
        // Settings for all are given once, whether or not a gamepad has its own.
        {"flash=4M@1,flash=1M,flash=2M", "\"flash=2M\": flash given more than once"},
        {"count=2,access=denied@1,access=denied@2,access=granted,access=denied",
         "\"access=denied\": access given more than once"},
        {"flash=4M@1,flash=zzz", "\"flash=zzz\": not a size"},
        {"count=2,flash=512K@2,bitflip=0x80000", "\"bitflip=0x80000\": beyond the flash of gamepad 2 (524288 bytes)"},
        {"count=2,start=0xFFFFF000@2", "\"start=0xFFFFF000@2\": the flash would end beyond the 4 GiB address space"},
    };
    for (const BadBusCase& c : cases) {
        SCOPED_TRACE(c.text);
        const GamepadsParseResult result = ParseEmulatedGamepads(c.text);
        // One bad item refuses the whole text: no gamepad is handed back, not even those whose
        // settings were fine.
        EXPECT_TRUE(result.gamepads.empty());
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(EmulatedGamepads, OneGamepadsParserGivesGamepadOneAndRefusesMore)
{
    // The texts cover no items at all, items numbered for gamepad 1, and a mix of both kinds.
    for (std::string_view text : {"", "count=1,model=0x1111@1,drop=write@3", "flash=512K,bitflip=5@1,late-ms=9"}) {
        SCOPED_TRACE(text);
        const SettingsParseResult one = ParseEmulatorSettings(text);
        const GamepadsParseResult all = ParseEmulatedGamepads(text);
        // An assertion that stops the test, because the settings are dereferenced below. The size
        // check that follows does the same for front().
        ASSERT_TRUE(one.settings) << one.error;
        ASSERT_EQ(all.gamepads.size(), 1u) << all.error;
        EXPECT_TRUE(*one.settings == all.gamepads.front());
    }
    // The count alone is enough for the refusal, and it is the count that the error names, not the
    // fault for gamepad 2.
    const SettingsParseResult refused = ParseEmulatorSettings("count=4,mute=write@50@2");
    EXPECT_FALSE(refused.settings);
    EXPECT_EQ(refused.error, "\"count=4\": one gamepad is driven here, not 4");
    // Its other errors are the gamepads parser's.
    EXPECT_EQ(ParseEmulatorSettings("model=1@2").error, ParseEmulatedGamepads("model=1@2").error);
}

} // namespace
} // namespace emulator
