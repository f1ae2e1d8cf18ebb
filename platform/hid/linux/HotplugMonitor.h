#pragma once
// A hot-plug feed watched by a delivery thread of its own: each arrival and
// removal goes to every subscriber in order, each followed by
// DEVICE_NODES_CHANGED. A feed that fails is replaced by a new one, so that
// events keep coming; while replacing keeps failing, the pauses between tries
// grow.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/hid/DeviceEventSubscribers.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/linux/HotplugFeed.h"
#include "platform/hid/linux/UniqueFd.h"
#include "platform/sys/DebugOutput.h"

namespace platform::hid::hidraw {

// The pause before the next try after `failures` failures in a row (failed
// feeds and refused new ones): none after the first, then growing to a cap.
using RetryDelay = std::function<std::chrono::milliseconds(int failures)>;
std::chrono::milliseconds GrowingRetryDelay(int failures);

class HotplugMonitor {
public:
    // Null when the first feed cannot be made. `debugOutput` outlives the monitor.
    static std::unique_ptr<HotplugMonitor> Start(HotplugFeedOpener openFeed, platform::sys::DebugOutput& debugOutput,
                                                 RetryDelay retryDelay = GrowingRetryDelay);
    // Stops the delivery thread, also in a pause between tries, and joins it.
    // Every subscription is gone by then.
    ~HotplugMonitor();
    HotplugMonitor(const HotplugMonitor&) = delete;
    HotplugMonitor& operator=(const HotplugMonitor&) = delete;

    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target);

private:
    HotplugMonitor(HotplugFeedOpener openFeed, platform::sys::DebugOutput& debugOutput, RetryDelay retryDelay,
                   std::unique_ptr<HotplugFeed> feed, UniqueFd stop);
    void Run();
    // Delivers the feed's events; true once the feed has failed, false once
    // the monitor is to stop.
    bool WatchUntilTheFeedFails();
    // Makes a new feed, pausing before each try; false once the monitor is to stop.
    bool ReplaceTheFeed();
    // False when the monitor is to stop before `pause` is over.
    bool PauseUnlessStopped(std::chrono::milliseconds pause);

    const HotplugFeedOpener m_openFeed;
    platform::sys::DebugOutput& m_debugOutput;
    const RetryDelay m_retryDelay;
    std::unique_ptr<HotplugFeed> m_feed; // the delivery thread's
    int m_failuresInARow = 0;            // the delivery thread's; reset by a feed that brought events
    const UniqueFd m_stop;               // an eventfd: readable once the thread is to end
    DeviceEventSubscribers m_subscribers;

    std::thread m_thread; // last: starts once everything above is there
};

} // namespace platform::hid::hidraw
