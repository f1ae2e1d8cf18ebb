#include "emulator/PlugGamepad.h"

#include <utility>

namespace emulator {

std::shared_ptr<GamepadEmulator> PlugGamepad(platform::hid::emulated::EmulatedHidBackend& backend,
                                             const EmulatorSettings& settings, std::string path)
{
    auto gamepad = std::make_shared<GamepadEmulator>(settings);
    backend.Plug(
        platform::hid::emulated::VirtualInterface{
            .path = std::move(path),
            .ids = platform::hid::DeviceIds{GAMEPAD_VENDOR_ID, GAMEPAD_PRODUCT_ID},
            .allowRead = !settings.accessDenied,
            .allowWrite = !settings.accessDenied,
            .model = gamepad,
        },
        std::chrono::duration_cast<platform::hid::emulated::Duration>(
            std::chrono::duration<double, std::milli>(settings.plugAfterMs)));
    return gamepad;
}

} // namespace emulator
