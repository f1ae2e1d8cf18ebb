#pragma once

#include <string>

namespace platform::hid {

// What the user can do when the system denies access to the gamepad.
std::string PermissionHint();

} // namespace platform::hid
