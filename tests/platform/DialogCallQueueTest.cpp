// The dialog's call queue, as every window backend uses it: what runs when
// the dialog's thread is woken, what is dropped when the dialog closes.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/DialogCallQueue.h"

namespace {

using platform::ui::DialogCallQueue;

// Handlers that keep the device events they get.
class EventRecorder final : public platform::ui::DialogHandlers {
public:
    // Needs no lock: the queue calls the handlers on the test's own thread, inside RunQueued.
    std::vector<std::uint16_t> events;

    void OnInitDialog(platform::ui::DialogWindow&) override {}
    void OnDeviceChange(std::uint16_t eventType) override { events.push_back(eventType); }
    void OnCommand(int) override {}
    bool OnCloseRequest() override { return true; }
    void OnEndRequest() override {}
};

class DialogCallQueueTest : public testing::Test {
protected:
    void Open()
    {
        // The wake function only counts, so nothing runs until a test calls RunQueued itself.
        m_calls.Open(m_handlers, [this] { ++m_wakeups; });
    }

    DialogCallQueue m_calls; // this test's thread is the dialog's thread
    EventRecorder m_handlers;
    // Atomic because a worker's call can raise it while the test's thread reads it.
    std::atomic<int> m_wakeups = 0;
};

} // namespace

TEST_F(DialogCallQueueTest, QueuedCallsAndEventsRunInOrderWhenTheDialogThreadIsWoken)
{
    std::vector<int> order;
    Open();
    // Posted from another thread and joined at once, so all three entries are queued before the
    // checks.
    std::jthread([&] {
        m_calls.PostToDialogThread([&] { order.push_back(1); });
        m_calls.OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        // Records how many events came before it, plus one: 2 if the device event ran in its turn,
        // 1 if it was late.
        m_calls.PostToDialogThread([&] { order.push_back(static_cast<int>(m_handlers.events.size()) + 1); });
    }).join();
    EXPECT_TRUE(order.empty());
    // One wakeup for each entry.
    EXPECT_EQ(m_wakeups, 3);
    m_calls.RunQueued();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_handlers.events, std::vector<std::uint16_t>{platform::hid::DEVICE_ARRIVAL});
    m_calls.Close();
}

TEST_F(DialogCallQueueTest, OnTheDialogThreadAWaitingCallRunsAtOnce)
{
    bool ran = false;
    Open();
    // Queued instead, this call would wait for the very thread it blocks.
    m_calls.RunOnDialogThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_wakeups, 0);
    m_calls.Close();
}

TEST_F(DialogCallQueueTest, AWorkerWaitsUntilItsCallHasRunOnTheDialogThread)
{
    std::thread::id ranOn;
    Open();
    std::jthread worker([&] { m_calls.RunOnDialogThread([&] { ranOn = std::this_thread::get_id(); }); });
    // The wakeup tells that the call is queued. Running the queue earlier could find it empty, and
    // the join would then wait forever.
    while (m_wakeups == 0)
        std::this_thread::yield();
    m_calls.RunQueued();
    worker.join();
    // An id never set equals no running thread, so this also fails if the call did not run.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    m_calls.Close();
}

TEST_F(DialogCallQueueTest, ClosingDropsWhatIsStillQueued)
{
    bool ran = false;
    Open();
    m_calls.OnDeviceEvent(platform::hid::DEVICE_REMOVE_COMPLETE);
    m_calls.PostToDialogThread([&] { ran = true; });
    m_calls.Close();
    // Shows that closing emptied the queue, and did not merely leave it without a wakeup.
    m_calls.RunQueued();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(m_handlers.events.empty());
}

TEST_F(DialogCallQueueTest, AWorkerWaitingForItsCallReturnsWhenTheDialogCloses)
{
    bool ran = false;
    // A plain bool will do, as it is read only after the join.
    bool returned = false;
    Open();
    std::atomic<bool> calling = false;
    std::jthread worker([&] {
        calling = true;
        // Queued and then dropped, or dropped at once: never run either way.
        m_calls.RunOnDialogThread([&] { ran = true; });
        returned = true;
    });
    while (!calling)
        std::this_thread::yield();
    // Has to release the worker: the queue is not run before the join, so nothing else would.
    m_calls.Close();
    worker.join();
    m_calls.RunQueued();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}

TEST_F(DialogCallQueueTest, NothingIsQueuedNorWokenWhileNoDialogRuns)
{
    bool ran = false;
    std::jthread([&] {
        m_calls.OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        // With no dialog to run it, this call must return at once or the join would hang.
        m_calls.RunOnDialogThread([&] { ran = true; });
        m_calls.PostToDialogThread([&] { ran = true; });
    }).join();
    // Opening must not bring back what was posted before.
    Open();
    m_calls.RunQueued();
    m_calls.Close();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(m_handlers.events.empty());
    EXPECT_EQ(m_wakeups, 0);
}

// Unlike the test above, the dialog has run here: its wake function was set and must no longer be
// called.
TEST_F(DialogCallQueueTest, NoWakeupIsPostedAfterTheDialogClosed)
{
    Open();
    m_calls.Close();
    m_calls.PostToDialogThread([] {});
    m_calls.OnDeviceEvent(platform::hid::DEVICE_NODES_CHANGED);
    EXPECT_EQ(m_wakeups, 0);
}
