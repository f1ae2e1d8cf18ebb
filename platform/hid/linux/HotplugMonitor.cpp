/*
 * Runs one thread that polls the current feed and a stop eventfd, and hands events to the
 * subscribers. When the feed fails, the thread drops it, tries for a new one with pauses in
 * between, then goes back to polling. The feed and the failure count belong to that thread alone
 * once it runs. Both polls, while watching and while pausing, include the eventfd, so destruction
 * need not wait for a pause to end.
 */
#include "platform/hid/linux/HotplugMonitor.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>

namespace platform::hid::hidraw {

namespace {

constexpr std::chrono::milliseconds FIRST_PAUSE{100};
constexpr std::chrono::milliseconds LONGEST_PAUSE{5000};

} // namespace

std::chrono::milliseconds GrowingRetryDelay(int failures)
{
    // A feed that fails now and then is replaced at once; one that keeps
    // failing, or cannot be made, is tried again less and less often.
    if (failures <= 1)
        return std::chrono::milliseconds::zero();
    std::chrono::milliseconds pause = FIRST_PAUSE;
    // Two failures give 100 ms, three 200 ms, seven 3200 ms; eight reach 6400 ms, which the min
    // below cuts to 5000 ms. Stopping at the cap also keeps a large count from overflowing the
    // pause.
    for (int doubling = 2; doubling < failures && pause < LONGEST_PAUSE; ++doubling)
        pause *= 2;
    return std::min(pause, LONGEST_PAUSE);
}

std::unique_ptr<HotplugMonitor> HotplugMonitor::Start(HotplugFeedOpener openFeed,
                                                      platform::sys::DebugOutput& debugOutput, RetryDelay retryDelay)
{
    // The first feed is made on the caller's thread, so a refusal is reported at once instead of
    // being retried.
    std::unique_ptr<HotplugFeed> feed = openFeed();
    if (!feed)
        return nullptr;
    UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop.IsValid())
        return nullptr;
    return std::unique_ptr<HotplugMonitor>(
        new HotplugMonitor(std::move(openFeed), debugOutput, std::move(retryDelay), std::move(feed), std::move(stop)));
}

HotplugMonitor::HotplugMonitor(HotplugFeedOpener openFeed, platform::sys::DebugOutput& debugOutput,
                               RetryDelay retryDelay, std::unique_ptr<HotplugFeed> feed, UniqueFd stop)
    : m_openFeed(std::move(openFeed)), m_debugOutput(debugOutput), m_retryDelay(std::move(retryDelay)),
      m_feed(std::move(feed)), m_stop(std::move(stop)), m_thread([this] { Run(); })
{
}

HotplugMonitor::~HotplugMonitor()
{
    // Nothing reads the eventfd, so it stays readable after this one write, whichever poll the
    // thread reaches next.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stop.Get(), &one, sizeof one);
    m_thread.join();
}

std::unique_ptr<DeviceNotification> HotplugMonitor::Subscribe(DeviceEventTarget& target)
{
    return m_subscribers.Subscribe(target);
}

void HotplugMonitor::Run()
{
    while (WatchUntilTheFeedFails()) {
        m_debugOutput.Write("Hot-plug monitor failed: making a new one\n");
        m_feed.reset();
        if (!ReplaceTheFeed())
            return;
        m_debugOutput.Write("Hot-plug monitor made again\n");
        // Devices may have come or gone while no feed listened.
        m_subscribers.Deliver(DEVICE_NODES_CHANGED);
    }
}

bool HotplugMonitor::WatchUntilTheFeedFails()
{
    // Built anew on each call, because a replaced feed has another descriptor.
    std::array<pollfd, 2> watched{{{m_feed->Descriptor(), POLLIN, 0}, {m_stop.Get(), POLLIN, 0}}};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        // The stop is looked at first, so events still pending at shutdown are not delivered.
        if (watched[1].revents != 0)
            return false;
        if ((watched[0].revents & POLLIN) == 0)
            return true; // an error or a hang-up: no event will come through it any more
        // Only input resets the count: a feed that opens but fails before bringing any keeps
        // lengthening the pauses.
        m_failuresInARow = 0;
        for (const std::uint16_t eventType : m_feed->ReceivePending()) {
            m_subscribers.Deliver(eventType);
            m_subscribers.Deliver(DEVICE_NODES_CHANGED);
        }
    }
}

bool HotplugMonitor::ReplaceTheFeed()
{
    for (;;) {
        ++m_failuresInARow;
        // The first failure passes 1, for which GrowingRetryDelay gives no pause; the stop is
        // still checked.
        if (!PauseUnlessStopped(m_retryDelay(m_failuresInARow)))
            return false;
        m_feed = m_openFeed();
        if (m_feed)
            return true;
        m_debugOutput.Write("Hot-plug monitor refused: trying again\n");
    }
}

bool HotplugMonitor::PauseUnlessStopped(std::chrono::milliseconds pause)
{
    pollfd stop{m_stop.Get(), POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + pause;
    for (;;) {
        // Rounded up, as 0.4 ms cut to 0 would end the pause early. The clamp below matters after
        // an interrupted poll: a negative time-out would wait forever.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const int ready = ::poll(&stop, 1, static_cast<int>(std::max(left.count(), std::chrono::milliseconds::rep{0})));
        if (ready > 0)
            return false;
        if (ready == 0)
            return true;
        if (errno != EINTR) {
            // Without poll the stop cannot be watched; the pause is kept all the same.
            std::this_thread::sleep_until(end);
            return true;
        }
    }
}

} // namespace platform::hid::hidraw
