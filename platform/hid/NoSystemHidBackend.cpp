// Builds for an operating system without a HID backend of ours: only the
// emulated gamepad is available there.

#include "platform/hid/PermissionHint.h"
#include "platform/hid/SystemHidBackend.h"

std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend(std::string& /*failure*/)
{
    return nullptr;
}

namespace platform::hid {

std::string PermissionHint()
{
    return "Ask the system's administrator for access to the gamepad.";
}

} // namespace platform::hid
