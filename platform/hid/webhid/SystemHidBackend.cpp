/*
 * Makes WebHID the system's HID backend when the program runs in a browser page; creation reports
 * no failure, so the string stays untouched.
 */
#include "platform/hid/SystemHidBackend.h"

#include "platform/hid/PermissionHint.h"
#include "platform/hid/webhid/WebHidBackend.h"

std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend(std::string& /*failure*/)
{
    return std::make_unique<platform::hid::webhid::WebHidBackend>();
}

namespace platform::hid {

std::string PermissionHint()
{
    return "Let the page use the gamepad: press \"Connect gamepad\" and choose it.";
}

} // namespace platform::hid
