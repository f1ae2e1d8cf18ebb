#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Recorders.h"
#include "WaitingEventTarget.h"
#include "platform/hid/linux/HotplugMonitor.h"
#include "platform/hid/linux/LinuxHidBackend.h"

namespace platform::hid::hidraw {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::uint16_t>;

// No new file descriptor can be made while it lives: the limit drops to the
// lowest free descriptor number. (Lower would make poll() of more descriptors
// than the limit fail in every thread.)
class DescriptorLimit {
public:
    DescriptorLimit()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit exhausted = m_saved;
        exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &exhausted);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit m_saved{};
};

// A feed over a pipe: each byte written is an event ('a' an arrival, 'r' a
// removal), and closing the writing end hangs it up.
class PipeFeed final : public HotplugFeed {
public:
    explicit PipeFeed(int readEnd) : m_readEnd(readEnd) {}

    int Descriptor() const override { return m_readEnd.Get(); }

    std::vector<std::uint16_t> ReceivePending() override
    {
        std::vector<std::uint16_t> events;
        char bytes[64];
        ssize_t count = 0;
        while ((count = ::read(m_readEnd.Get(), bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                events.push_back(bytes[i] == 'a' ? DEVICE_ARRIVAL : DEVICE_REMOVE_COMPLETE);
        }
        return events;
    }

private:
    const UniqueFd m_readEnd;
};

// Makes the feeds a monitor asks for and keeps their writing ends; can refuse
// a number of requests first.
class PipeFeeds {
public:
    HotplugFeedOpener Opener()
    {
        return [this]() -> std::unique_ptr<HotplugFeed> {
            std::lock_guard lock(m_mutex);
            ++m_requests;
            m_changed.notify_all();
            if (m_refusals > 0) {
                --m_refusals;
                return nullptr;
            }
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
                return nullptr;
            m_writeEnds.emplace_back(ends[1]);
            return std::make_unique<PipeFeed>(ends[0]);
        };
    }

    void RefuseNext(int requests)
    {
        std::lock_guard lock(m_mutex);
        m_refusals = requests;
    }

    // The newest feed brings an event.
    void Send(char event)
    {
        std::lock_guard lock(m_mutex);
        ASSERT_EQ(::write(m_writeEnds.back().Get(), &event, 1), 1);
    }

    // The newest feed hangs up: its descriptor wakes poll() without POLLIN.
    void HangUp()
    {
        std::lock_guard lock(m_mutex);
        ::close(m_writeEnds.back().Release());
    }

    // True once the monitor has asked for `count` feeds (made or refused).
    bool WaitForRequests(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, WaitingEventTarget::GIVE_UP_AFTER, [&] { return m_requests >= count; });
    }

    int Made() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_writeEnds.size());
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<UniqueFd> m_writeEnds;
    int m_requests = 0;
    int m_refusals = 0;
};

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

const std::string FAILED_LINE = "Hot-plug monitor failed: making a new one\n";
const std::string MADE_AGAIN_LINE = "Hot-plug monitor made again\n";
const std::string REFUSED_LINE = "Hot-plug monitor refused: trying again\n";

TEST(HotplugMonitor, SubscribeIsNullWhileTheSystemRefusesAMonitorAndWorksAfterwards)
{
    WaitingEventTarget target;
    // Clang's -fsanitize=vptr probes an object of a type it has not seen yet
    // through a pipe, which the limit would refuse: another backend's
    // subscription shows it the types while descriptors are free.
    EXPECT_TRUE(LinuxHidBackend().Subscribe(target));
    LinuxHidBackend backend;
    {
        const DescriptorLimit noDescriptors;
        EXPECT_FALSE(backend.Subscribe(target));
    }
    EXPECT_TRUE(backend.Subscribe(target));
}

TEST(HotplugMonitor, IsNullWhenTheFirstFeedIsRefused)
{
    PipeFeeds feeds;
    feeds.RefuseNext(1);
    RecordingDebugOutput debugOutput;
    EXPECT_FALSE(HotplugMonitor::Start(feeds.Opener(), debugOutput));
}

TEST(HotplugMonitor, AFeedThatHangsUpIsReplacedAndEventsKeepComing)
{
    PipeFeeds feeds;
    RecordingDebugOutput debugOutput;
    const auto monitor = HotplugMonitor::Start(feeds.Opener(), debugOutput);
    ASSERT_TRUE(monitor);
    WaitingEventTarget target;
    const auto subscription = monitor->Subscribe(target);

    feeds.Send('a');
    EXPECT_EQ(target.WaitForEvents(2), (Events{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED}));
    feeds.HangUp();
    // What changed while no feed listened is announced as a change of nodes.
    EXPECT_EQ(target.WaitForEvents(3), (Events{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED, DEVICE_NODES_CHANGED}));
    EXPECT_EQ(feeds.Made(), 2);
    feeds.Send('r');
    feeds.Send('a');
    EXPECT_EQ(target.WaitForEvents(7),
              (Events{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED, DEVICE_NODES_CHANGED, DEVICE_REMOVE_COMPLETE,
                      DEVICE_NODES_CHANGED, DEVICE_ARRIVAL, DEVICE_NODES_CHANGED}));
    const auto lines = debugOutput.Lines();
    EXPECT_EQ(CountOf(lines, FAILED_LINE), 1u);
    EXPECT_EQ(CountOf(lines, MADE_AGAIN_LINE), 1u);

    // Every replacement is itself replaced when it fails.
    feeds.HangUp();
    EXPECT_EQ(target.WaitForEvents(8).size(), 8u);
    EXPECT_EQ(feeds.Made(), 3);
}

TEST(HotplugMonitor, WhileNoNewFeedCanBeMadeItPausesLongerBeforeEachTry)
{
    PipeFeeds feeds;
    RecordingDebugOutput debugOutput;
    RecordedList<int> pausesAskedFor;
    const auto monitor = HotplugMonitor::Start(feeds.Opener(), debugOutput, [&](int failures) {
        pausesAskedFor.Add(failures);
        return std::chrono::milliseconds::zero();
    });
    ASSERT_TRUE(monitor);
    WaitingEventTarget target;
    const auto subscription = monitor->Subscribe(target);

    feeds.RefuseNext(3);
    feeds.HangUp();
    EXPECT_EQ(target.WaitForEvents(1), Events{DEVICE_NODES_CHANGED});
    EXPECT_EQ(pausesAskedFor.All(), (std::vector<int>{1, 2, 3, 4})) << "one failed feed, three refusals";
    EXPECT_EQ(CountOf(debugOutput.Lines(), REFUSED_LINE), 3u);
    EXPECT_EQ(CountOf(debugOutput.Lines(), MADE_AGAIN_LINE), 1u);

    // A feed that hangs up before it brought anything counts as one more
    // failure in the row; one that brought events starts a new row.
    feeds.HangUp();
    ASSERT_TRUE(feeds.WaitForRequests(6));
    EXPECT_EQ(target.WaitForEvents(2).size(), 2u);
    feeds.Send('a');
    EXPECT_EQ(target.WaitForEvents(4).size(), 4u);
    feeds.HangUp();
    EXPECT_EQ(target.WaitForEvents(5).size(), 5u);
    EXPECT_EQ(pausesAskedFor.All(), (std::vector<int>{1, 2, 3, 4, 5, 1}));
}

TEST(HotplugMonitor, StoppingEndsAPauseBetweenTries)
{
    PipeFeeds feeds;
    RecordingDebugOutput debugOutput;
    auto monitor = HotplugMonitor::Start(feeds.Opener(), debugOutput,
                                         [](int failures) { return failures == 1 ? 0ms : std::chrono::hours(1); });
    ASSERT_TRUE(monitor);
    feeds.RefuseNext(1);
    feeds.HangUp();
    // The refused request is the first try; the next one waits an hour.
    ASSERT_TRUE(feeds.WaitForRequests(2));
    monitor.reset(); // the test hangs here if the pause does not end
    EXPECT_EQ(feeds.Made(), 1);
}

TEST(HotplugMonitor, ThePausesGrowFromNoneToACap)
{
    EXPECT_EQ(GrowingRetryDelay(1), 0ms) << "a feed that failed once is replaced at once";
    EXPECT_EQ(GrowingRetryDelay(2), 100ms);
    EXPECT_EQ(GrowingRetryDelay(3), 200ms);
    EXPECT_EQ(GrowingRetryDelay(4), 400ms);
    EXPECT_EQ(GrowingRetryDelay(8), 5000ms);
    EXPECT_EQ(GrowingRetryDelay(1'000'000), 5000ms);
}

} // namespace
} // namespace platform::hid::hidraw
