/*
 * Builds the setup instructions shown for the udev rule.
 */
#include "platform/hid/PermissionHint.h"

#include "platform/hid/linux/UdevRule.h"

namespace platform::hid {

std::string PermissionHint()
{
    // Replugging is needed because reloading rules does not reapply them to existing nodes.
    return std::string("Install the udev rule ") + hidraw::UDEV_RULE_NAME +
           " into /etc/udev/rules.d (or /usr/lib/udev/rules.d), run 'udevadm control --reload' as root, "
           "then plug the gamepad in again.";
}

} // namespace platform::hid
