// The --simulate text as anyone may type it: the parser gives either settings
// or one error naming the bad item, and settings it gives describe a gamepad
// the emulator can be: times finite and within a day, a flash inside the
// address space, bit flips inside the flash, faults on frames counted from 1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "emulator/EmulatorSettings.h"

namespace {

bool IsTime(double milliseconds)
{
    return std::isfinite(milliseconds) && milliseconds >= 0 && milliseconds <= 86'400'000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const emulator::SettingsParseResult result = emulator::ParseEmulatorSettings(text);
    FuzzCheck(result.settings.has_value() == result.error.empty(), "the text gives settings or an error, not both");
    if (!result.settings)
        return 0;
    const emulator::EmulatorSettings& settings = *result.settings;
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
    return 0;
}
