/*
 * Given settings text, makes an emulated bus and plugs the gamepads parsed from it; given none,
 * returns the system's backend.
 */
#include "emulator/ChooseHidBackend.h"

#include "emulator/EmulatorSettings.h"
#include "emulator/PlugGamepad.h"
#include "platform/hid/SystemHidBackend.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"

namespace emulator {

std::unique_ptr<platform::hid::HidBackend> ChooseHidBackend(const std::optional<std::string>& simulate,
                                                            std::string& failure)
{
    if (!simulate)
        return MakeSystemHidBackend(failure);
    // The bus keeps its gamepads: it alone need outlive the run.
    auto bus = std::make_unique<platform::hid::emulated::EmulatedHidBackend>();
    // Only the parsed gamepads are read here, and `failure` stays untouched on this path.
    PlugGamepads(*bus, ParseEmulatedGamepads(*simulate).gamepads);
    return bus;
}

} // namespace emulator
