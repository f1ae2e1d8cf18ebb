/*
 * Creates a GamepadEmulator, wraps it in a virtual interface and hands that to the backend, which
 * plugs it in after a delay or once a file exists. The interface's model and the returned pointer
 * share one object, so a caller inspects the very gamepad the host talks to. PlugGamepads repeats
 * this for a whole bus, giving each gamepad a numbered path.
 */
#include "emulator/PlugGamepad.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/sys/Utf8Path.h"

namespace emulator {

std::shared_ptr<GamepadEmulator> PlugGamepad(platform::hid::emulated::EmulatedHidBackend& backend,
                                             const EmulatorSettings& settings, std::string path)
{
    auto gamepad = std::make_shared<GamepadEmulator>(settings);
    platform::hid::emulated::VirtualInterface device{
        .path = std::move(path),
        .ids = platform::hid::DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID},
        .allowRead = !settings.accessDenied,
        .allowWrite = !settings.accessDenied,
        .model = gamepad,
    };
    const auto after = std::chrono::duration_cast<platform::hid::emulated::Duration>(
        std::chrono::duration<double, std::milli>(settings.plugAfterMs));
    if (settings.plugWhenPath.empty()) {
        backend.Plug(std::move(device), after);
        return gamepad;
    }
    // A name that cannot be looked at yet (a folder on its way, no access)
    // is a file that is not there yet.
    backend.PlugWhen(
        std::move(device),
        [file = platform::sys::PathFromUtf8(settings.plugWhenPath)] {
            // With an error_code, exists returns false on a failed lookup instead of throwing. The
            // lambda owns its path, so it does not need the settings to outlive this call.
            std::error_code notYet;
            return std::filesystem::exists(file, notYet);
        },
        after);
    return gamepad;
}

std::string EmulatedGamepadPath(std::size_t number)
{
    // The suffix becomes a std::string first, as two character arrays cannot be added.
    return number == 1 ? std::string(DEFAULT_GAMEPAD_PATH) : DEFAULT_GAMEPAD_PATH + ("-" + std::to_string(number));
}

std::vector<std::shared_ptr<GamepadEmulator>> PlugGamepads(platform::hid::emulated::EmulatedHidBackend& backend,
                                                           const std::vector<EmulatorSettings>& gamepads)
{
    std::vector<std::shared_ptr<GamepadEmulator>> plugged;
    plugged.reserve(gamepads.size());
    // The path is built before the push, so an empty list yields number 1.
    for (const EmulatorSettings& settings : gamepads)
        plugged.push_back(PlugGamepad(backend, settings, EmulatedGamepadPath(plugged.size() + 1)));
    return plugged;
}

} // namespace emulator
