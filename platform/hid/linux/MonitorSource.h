#pragma once
// Where hot-plug events come from. udevd's events ("udev") follow its rules,
// so a node announced there has its final permissions; the kernel's own
// ("kernel") arrive also when no udevd runs, where "udev" would bring nothing.

namespace platform::hid::hidraw {

enum class MonitorSource {
    Automatic, // "udev" when udevd runs (its control socket exists), "kernel" otherwise
    Udev,
    Kernel,
};

// The netlink source name libudev takes.
const char* NetlinkSourceName(MonitorSource source);

} // namespace platform::hid::hidraw
