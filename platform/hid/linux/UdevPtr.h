#pragma once
// libudev objects owned by unique_ptr: each one drops its reference.

#include <memory>

#include <libudev.h>

namespace platform::hid::hidraw {

struct UdevUnref {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};

template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

} // namespace platform::hid::hidraw
