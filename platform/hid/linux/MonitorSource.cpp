/*
 * Maps the chosen event source to libudev's netlink name.
 */
#include "platform/hid/linux/MonitorSource.h"

#include <unistd.h>

namespace platform::hid::hidraw {

namespace {

constexpr char UDEVD_CONTROL_SOCKET[] = "/run/udev/control";

} // namespace

const char* NetlinkSourceName(MonitorSource source)
{
    switch (source) {
    case MonitorSource::Udev:
        return "udev";
    case MonitorSource::Kernel:
        return "kernel";
    case MonitorSource::Automatic:
        break;
    }
    // Looked up on each call, so a replacement feed can pick another source than the one before
    // it.
    return ::access(UDEVD_CONTROL_SOCKET, F_OK) == 0 ? "udev" : "kernel";
}

} // namespace platform::hid::hidraw
