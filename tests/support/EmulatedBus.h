#pragma once
// Emulated gamepads on a bus the test keeps, to look at their flash after a
// command ran over it.

#include <memory>
#include <string>
#include <vector>

#include "emulator/PlugGamepad.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"

struct EmulatedBus {
    explicit EmulatedBus(const std::string& settings)
        : gamepads(emulator::PlugGamepads(backend, emulator::ParseEmulatedGamepads(settings).gamepads))
    {
    }

    platform::hid::emulated::EmulatedHidBackend backend;
    std::vector<std::shared_ptr<emulator::GamepadEmulator>> gamepads;
};
