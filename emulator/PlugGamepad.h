#pragma once
// Puts an emulated gamepad on an emulated HID bus, as the updater finds it.

#include <cstdint>
#include <memory>
#include <string>

#include "emulator/EmulatorSettings.h"
#include "emulator/GamepadEmulator.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"

namespace emulator {

inline constexpr std::uint16_t GAMEPAD_VENDOR_ID = 0x4E51;
inline constexpr std::uint16_t GAMEPAD_PRODUCT_ID = 0x0B73;
inline constexpr char DEFAULT_GAMEPAD_PATH[] = "emulated/korvan-gamepad";

// Plugs a gamepad with these settings into the backend and returns it for
// inspection.
std::shared_ptr<GamepadEmulator> PlugGamepad(platform::hid::emulated::EmulatedHidBackend& backend,
                                             const EmulatorSettings& settings,
                                             std::string path = DEFAULT_GAMEPAD_PATH);

} // namespace emulator
