#pragma once
// A udev monitor on the hidraw subsystem as a hot-plug feed: each "add" is an
// arrival, each "remove" a removal.

#include <memory>

#include "platform/hid/linux/HotplugFeed.h"
#include "platform/hid/linux/MonitorSource.h"

namespace platform::hid::hidraw {

// Null when the system refuses the monitor.
std::unique_ptr<HotplugFeed> OpenUdevHotplugFeed(MonitorSource source);

} // namespace platform::hid::hidraw
