#pragma once
// Puts emulated gamepads on an emulated HID bus, as the updater finds them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatorSettings.h"
#include "emulator/GamepadEmulator.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "update/GamepadIds.h"

namespace emulator {

inline constexpr char DEFAULT_GAMEPAD_PATH[] = "emulated/korvan-gamepad";

// Plugs a gamepad with these settings into the backend and returns it for
// inspection: plug-after-ms after start, or after its plug-when file exists.
std::shared_ptr<GamepadEmulator> PlugGamepad(platform::hid::emulated::EmulatedHidBackend& backend,
                                             const EmulatorSettings& settings, std::string path = DEFAULT_GAMEPAD_PATH);

// Where gamepad `number` (from 1) of a bus sits: DEFAULT_GAMEPAD_PATH for the
// first, DEFAULT_GAMEPAD_PATH-K for gamepad K after it.
std::string EmulatedGamepadPath(std::size_t number);

// Plugs one gamepad per settings, gamepad 1 first, each at its
// EmulatedGamepadPath and when its own settings say; they share nothing but
// the bus. The backend lists them in the order they arrive.
std::vector<std::shared_ptr<GamepadEmulator>> PlugGamepads(platform::hid::emulated::EmulatedHidBackend& backend,
                                                           const std::vector<EmulatorSettings>& gamepads);

} // namespace emulator
