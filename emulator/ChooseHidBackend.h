#pragma once
// The HID devices a program talks to: the emulated gamepads --simulate asks
// for, or the system's own. Both programs choose the same way.

#include <memory>
#include <optional>
#include <string>

#include "platform/hid/HidBackend.h"

namespace emulator {

// `simulate` is --simulate's settings text, already checked with
// ParseEmulatedGamepads (or the stricter ParseEmulatorSettings); without it,
// the system's devices. Null when those cannot be reached, with `failure` as
// MakeSystemHidBackend tells it: empty when this build has no USB HID support
// for the system.
std::unique_ptr<platform::hid::HidBackend> ChooseHidBackend(const std::optional<std::string>& simulate,
                                                            std::string& failure);

} // namespace emulator
