// The --simulate text as anyone may type it: the parser gives either 1 to 16
// gamepads or one error naming the bad item, and every gamepad it gives is
// one the emulator can be: times finite and within a day, a flash inside the
// address space, bit flips inside the flash, faults on frames counted from 1,
// a path without the text's own separators.
// The one-gamepad parser agrees with it: the same gamepad or the same error,
// and an error for a bus of several gamepads.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "emulator/EmulatorSettings.h"

namespace {

bool IsTime(double milliseconds)
{
    return std::isfinite(milliseconds) && milliseconds >= 0 && milliseconds <= 86'400'000;
}

void CheckGamepad(const emulator::EmulatorSettings& settings)
{
    FuzzCheck(IsTime(settings.frameMs) && IsTime(settings.eraseMs) && IsTime(settings.writeMs) &&
                  IsTime(settings.lateMs) && IsTime(settings.plugAfterMs),
              "every time is a number of milliseconds within a day");
    FuzzCheck(settings.blockSize > 0 && settings.flashSize > 0, "the flash and its blocks have a size");
    FuzzCheck(std::uint64_t{settings.startOffset} + settings.flashSize <= std::uint64_t{1} << 32,
              "the flash ends inside the 4 GiB address space");
    for (const std::uint32_t offset : settings.bitflips)
        FuzzCheck(offset < settings.flashSize, "every bit flip lies inside the flash");
    for (const emulator::CommandFault& fault : settings.faults)
        FuzzCheck(fault.frame >= 1, "frames are counted from 1");
    FuzzCheck(settings.plugWhenPath.find_first_of(",@") == std::string::npos, "a path holds no ',' or '@'");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const emulator::GamepadsParseResult result = emulator::ParseEmulatedGamepads(text);
    FuzzCheck(result.gamepads.empty() != result.error.empty(), "the text gives gamepads or an error, not both");
    FuzzCheck(result.error.find('\n') == std::string_view::npos, "an error is one line");
    FuzzCheck(result.gamepads.size() <= emulator::MAX_EMULATED_GAMEPADS, "a bus carries 1 to 16 gamepads");
    for (const emulator::EmulatorSettings& gamepad : result.gamepads)
        CheckGamepad(gamepad);

    const emulator::SettingsParseResult one = emulator::ParseEmulatorSettings(text);
    FuzzCheck(one.settings.has_value() == one.error.empty(), "the text gives settings or an error, not both");
    FuzzCheck(one.settings.has_value() == (result.gamepads.size() == 1),
              "the one-gamepad parser takes exactly the texts for one gamepad");
    if (one.settings)
        FuzzCheck(*one.settings == result.gamepads.front(), "the one-gamepad parser gives gamepad 1");
    if (!result.error.empty())
        FuzzCheck(one.error == result.error, "both parsers name the same bad item");
    return 0;
}
