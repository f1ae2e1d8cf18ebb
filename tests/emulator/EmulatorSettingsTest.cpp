/*
 * Tables of texts and expected outcomes for ParseEmulatorSettings, which reads the settings of one
 * emulated gamepad, and a check of the help text. A good text must give exactly the expected
 * settings and an empty error; a bad one must give no settings and a one-line error that quotes
 * the offending item. Expected settings are the defaults with a few fields changed, so a key that
 * also touches some other field is caught.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "emulator/EmulatorSettings.h"
#include "update/CommandFrame.h"

namespace emulator {
namespace {

// Takes a plain function pointer, so a lambda passed here must not capture anything.
EmulatorSettings DefaultsWith(void (*change)(EmulatorSettings&))
{
    EmulatorSettings settings;
    change(settings);
    return settings;
}

// Holds complete settings, not only the fields that the text names, so untouched fields are
// compared as well.
struct GoodCase {
    std::string_view text;
    EmulatorSettings expected;
};

TEST(EmulatorSettings, ParsesEveryForm)
{
    // Empty text and text of nothing but blanks are valid and mean the defaults, whereas an empty
    // item between or after commas is an error in the table of bad cases.
    const GoodCase cases[] = {
        {"", EmulatorSettings{}},
        {"  \t ", EmulatorSettings{}},
        {"model=0x1234", DefaultsWith([](EmulatorSettings& s) { s.model = 0x1234; })},
        {"model=65535", DefaultsWith([](EmulatorSettings& s) { s.model = 0xFFFF; })},
        {" start = 0x8000 , block=2K,flash=2M ", DefaultsWith([](EmulatorSettings& s) {
             // Spaces around keys and values are dropped, and K and M count in powers of two: 2K
             // is 2048 and 2M is 2097152.
             s.startOffset = 0x8000;
             s.blockSize = 2048;
             s.flashSize = 2u << 20;
         })},
        {"block=0X200,flash=512k", DefaultsWith([](EmulatorSettings& s) {
             // The hex prefix and the size suffix are taken in either case: "0X200" is 512 and
             // "512k" is 524288.
             s.blockSize = 0x200;
             s.flashSize = 512u << 10;
         })},
        {"flash=0x10M,start=0xF0000000", DefaultsWith([](EmulatorSettings& s) {
             // A suffix also works on a hex number: 0x10 is 16, so "0x10M" is 16 MiB. With the
             // start at 0xF0000000 the flash ends at 0xF1000000, still within 4 GiB.
             s.flashSize = 16u << 20;
             s.startOffset = 0xF0000000;
         })},
        {"frame-ms=0.5,erase-ms=12,write-ms=.25,late-ms=1000", DefaultsWith([](EmulatorSettings& s) {
             // Milliseconds may have a fraction, and the digit before the point may be left out,
             // as in ".25".
             s.frameMs = 0.5;
             s.eraseMs = 12;
             s.writeMs = 0.25;
             s.lateMs = 1000;
         })},
        {"info-ms=1,layout-ms=2,crc-ms=3,save-head-ms=400,end-ms=0", DefaultsWith([](EmulatorSettings& s) {
             s.infoMs = 1;
             s.layoutMs = 2;
             s.crcMs = 3;
             s.saveHeadMs = 400;
             // Zero is a valid time; the range runs from 0 to 60000.
             s.endMs = 0;
         })},
        {"drop=write@3,drop=write@0x10,mute=crc@1,garbage=info@2,late=end@1,unplug=save-head@7,drop=layout@1,"
         "late=erase@4",
         DefaultsWith([](EmulatorSettings& s) {
             // Faults pile up in the order of the text, even two of one kind for one command.
             // Frame numbers may be hex too: "0x10" is frame 16.
             s.faults = {
                 {FaultKind::Drop, update::CMD_WRITE_DATA, 3},   {FaultKind::Drop, update::CMD_WRITE_DATA, 16},
                 {FaultKind::Mute, update::CMD_REGION_CRC, 1},   {FaultKind::Garbage, update::CMD_DEVICE_INFO, 2},
                 {FaultKind::Late, update::CMD_END_UPDATE, 1},   {FaultKind::Unplug, update::CMD_SAVE_HEAD, 7},
                 {FaultKind::Drop, update::CMD_FLASH_LAYOUT, 1}, {FaultKind::Late, update::CMD_ERASE_BLOCK, 4}};
         })},
        {"bitflip=10,bitflip=0x1000", DefaultsWith([](EmulatorSettings& s) {
             // The key may be repeated, unlike those that hold a single value. Decimal and hex
             // offsets can be mixed.
             s.bitflips = {10, 0x1000};
         })},
        {"plug-after-ms=250,access=denied", DefaultsWith([](EmulatorSettings& s) {
             s.plugAfterMs = 250;
             s.accessDenied = true;
         })},
        {"plug-when=/tmp/korvan dialog shown",
         DefaultsWith([](EmulatorSettings& s) { s.plugWhenPath = "/tmp/korvan dialog shown"; })},
        {"plug-when = C:\\Temp\\shown.flag , plug-after-ms=5", DefaultsWith([](EmulatorSettings& s) {
             // Backslashes are kept as they are and the blanks around the path are dropped. Blanks
             // inside a path stay, as the case before this one shows.
             s.plugWhenPath = "C:\\Temp\\shown.flag";
             s.plugAfterMs = 5;
         })},
        // The bit flip is checked against the final flash size, wherever it is given.
        {"bitflip=0x1FFFFF,flash=2M", DefaultsWith([](EmulatorSettings& s) {
             // 0x1FFFFF lies beyond the default flash of 1 MiB but is the last byte of 2 MiB, so
             // checking it while the flash size is still unread would refuse it.
             s.bitflips = {0x1FFFFF};
             s.flashSize = 2u << 20;
         })},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsParseResult result = ParseEmulatorSettings(c.text);
        // Must stop the test on failure, since the next line dereferences the settings.
        ASSERT_TRUE(result.settings) << result.error;
        EXPECT_TRUE(*result.settings == c.expected);
        EXPECT_EQ(result.error, "");
    }
}

// Only a part of the error is given, so long messages can be checked by their telling piece.
struct BadCase {
    std::string_view text;
    std::string_view error; // the error must contain this
};

TEST(EmulatorSettings, RejectsBadItemsNamingThem)
{
    // Several cases sit right on a limit. Offset 4 in a flash of 4 bytes is refused since the last
    // one is 3, and 0x100000 is the first offset past 1 MiB. A start of 0xFFFFF000 leaves room for
    // only 4096 bytes below 4 GiB. "4K" is fine as a size but not as a flash offset.
    const BadCase cases[] = {
        {"blok=4096",
         "unknown key \"blok\" (known: count, model, start, block, flash, frame-ms, info-ms, layout-ms, "
         "erase-ms, write-ms, crc-ms, save-head-ms, end-ms, late-ms, plug-after-ms, plug-when, drop, mute, garbage, "
         "late, unplug, refuse, refuse-only, stall, repeat, bitflip, access)"},
        {"access=maybe", "\"access=maybe\": expected granted or denied"},
        {"model", "\"model\": expected key=value"},
        {"model=1,,flash=1K", "empty item"},
        {"model=1,", "empty item"},
        {"model=0x", "\"model=0x\": not a model code from 0 to 0xFFFF"},
        {"model=-1", "\"model=-1\": not a model code"},
        {"model=1,model=2", "\"model=2\": model given more than once"},
        {"flash=1M,flash=2M", "\"flash=2M\": flash given more than once"},
        {"flash=12Q", "\"flash=12Q\": not a size"},
        {"flash=K", "\"flash=K\": not a size"},
        {"start=99999999999999999999999M", "\"start=99999999999999999999999M\": not a size from 0 to 4294967295"},
        {"start=0xFFFFF000,flash=1M", "\"start=0xFFFFF000\": the flash would end beyond"},
        {"frame-ms=-1", "\"frame-ms=-1\": not a number of milliseconds from 0 to 60000"},
        {"erase-ms=", "\"erase-ms=\": not a number of milliseconds"},
        {"write-ms=1e3", "\"write-ms=1e3\": not a number of milliseconds"},
        {"late-ms=nan", "\"late-ms=nan\": not a number of milliseconds"},
        {"late-ms=1.2.3", "\"late-ms=1.2.3\": not a number of milliseconds"},
        {"drop=write", "\"drop=write\": expected COMMAND@FRAME"},
        {"mute=flash@1", "\"mute=flash@1\": unknown command \"flash\" (known: info, layout, erase, write, crc, "
                         "save-head, end)"},
        {"late=crc@x", "\"late=crc@x\": frame number is not a number from 1 to 1000000"},
        {"bitflip=0x100000", "\"bitflip=0x100000\": beyond the flash (1048576 bytes)"},
        {"bitflip=4,flash=4", "\"bitflip=4\": beyond the flash (4 bytes)"},
        {"bitflip=4K", "\"bitflip=4K\": not a flash offset from 0 to 0xFFFFFF"},
        {"plug-when=", "\"plug-when=\": expected the path of a file"},
        {"plug-when= ,model=1", "\"plug-when=\": expected the path of a file"},
        {"plug-when=/tmp/a,plug-when=/tmp/b", "\"plug-when=/tmp/b\": plug-when given more than once"},
        // A path's ',' or '@' would be taken for the end of its item or a gamepad.
        {"plug-when=/tmp/a,b", "\"plug-when=/tmp/a,b\": a path may hold no ',' or '@'"},
        {"model=1,plug-when=/tmp/a,b=c,flash=1M", "\"plug-when=/tmp/a,b=c\": a path may hold no ',' or '@'"},
        {"plug-when=/tmp/a@b", "\"plug-when=/tmp/a@b\": gamepad is not a number from 1 to 16; a path may hold no ',' "
                               "or '@'"},
        {"plug-when=/tmp/a@1@1", "\"plug-when=/tmp/a@1@1\": gamepad is not a number"},
        // Control bytes are quoted as escapes, so that the error stays one line.
        {"mod\nel=1", "unknown key \"mod\\x0Ael\""},
        {"model=\x7F\r\t1", "\"model=\\x7F\\x0D\\x091\": not a model code"},
        {"drop=\x01@1", "unknown command \"\\x01\""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsParseResult result = ParseEmulatorSettings(c.text);
        EXPECT_FALSE(result.settings);
        // The quoted item is the text after trimming and escaping: "plug-when= " is quoted without
        // its blank, and a tab before '1' reads as "\x091", two hex digits and then the '1'.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // Holds even for the case with a line break inside the key, which has to come out as
        // "\x0A".
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(EmulatorSettings, HelpNamesEveryKeyAndCommand)
{
    const std::string help = EmulatorSettingsHelp();
    // Keys are looked up with their '=', so that "late=" cannot be met by "late-ms=".
    for (std::string_view word :
         {"count=",   "model=",         "start=",     "block=", "flash=", "frame-ms=", "erase-ms=", "write-ms=",
          "late-ms=", "plug-after-ms=", "plug-when=", "drop=",  "mute=",  "garbage=",  "late=",     "unplug=",
          "bitflip=", "info",           "layout",     "erase",  "write",  "crc",       "save-head", "end"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // Defaults come from the settings themselves.
    EXPECT_NE(help.find("(default 0x1C41)"), std::string::npos) << help;
    EXPECT_NE(help.find("(default 300)"), std::string::npos) << help;
    // The same limits as in the parser's error for a bad count; a change of the range must reach
    // both.
    EXPECT_NE(help.find("gamepads on the emulated bus, 1 to 16 (default 1)"), std::string::npos) << help;
    // The example in the help is a text that the test of several gamepads also parses, so the help
    // cannot show a form that is refused.
    EXPECT_NE(help.find("\"count=4,mute=write@50@2\""), std::string::npos) << help;
    EXPECT_NE(help.find("a path may hold no ',' or '@'"), std::string::npos) << help;
}

} // namespace
} // namespace emulator
