#pragma once
// What the hot-plug monitor's thread watches: a descriptor that becomes
// readable when devices come or go, and the events read from it. A wake-up
// without input (an error or a hang-up on the descriptor) means the feed has
// failed for good and must be replaced.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::hid::hidraw {

class HotplugFeed {
public:
    virtual ~HotplugFeed() = default;
    // Polled for POLLIN.
    virtual int Descriptor() const = 0;
    // The arrivals and removals read since the last call, in order, without
    // blocking: DEVICE_ARRIVAL or DEVICE_REMOVE_COMPLETE each.
    virtual std::vector<std::uint16_t> ReceivePending() = 0;
};

// Makes a new feed; null when the system refuses one now.
using HotplugFeedOpener = std::function<std::unique_ptr<HotplugFeed>()>;

} // namespace platform::hid::hidraw
