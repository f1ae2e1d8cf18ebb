#include "platform/hid/PermissionHint.h"

namespace platform::hid {

std::string PermissionHint()
{
    // Windows lets any user open a HID gamepad; a refusal means another
    // program holds it open without sharing it.
    return "Another program holds the gamepad open: a controller utility, Steam, or a browser with a page "
           "that uses the gamepad. Close it, or unplug the gamepad and connect it again.";
}

} // namespace platform::hid
