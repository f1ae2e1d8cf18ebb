#pragma once
// The udev rule that gives the user at the seat access to the gamepad's
// hidraw node, as packaging installs it (lib/udev/rules.d).

namespace platform::hid::hidraw {

inline constexpr char UDEV_RULE_NAME[] = "69-korvan-gamepad.rules";

} // namespace platform::hid::hidraw
