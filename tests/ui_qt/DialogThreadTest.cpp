// The dialog thread on its own: what happens to calls when no dialog runs or
// when one closes with calls still queued.

#include <QCoreApplication>
#include <latch>
#include <thread>

#include "QtTestApplication.h"
#include "platform/ui/qt/DialogThread.h"

namespace {

using platform::ui::qt::DialogThread;

class DialogThreadTest : public QtTestApplication {
protected:
    DialogThread m_dialogThread;
    ScriptedHandlers m_handlers;
};

} // namespace

TEST_F(DialogThreadTest, QueuedCallsAndEventsRunWhenTheEventLoopRuns)
{
    int events = 0;
    bool posted = false;
    m_handlers.onDeviceChange = [&](std::uint16_t) { ++events; };
    m_dialogThread.Open(m_handlers);
    m_dialogThread.OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
    m_dialogThread.PostToDialogThread([&] { posted = true; });
    // Open runs nothing by itself, and even calls made on the dialog's own thread are queued, not
    // run on the spot.
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(posted);
    // Delivers the posted events once, in place of a running event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(posted);
    m_dialogThread.Close();
}

TEST_F(DialogThreadTest, ClosingDropsWhatIsStillQueued)
{
    int events = 0;
    bool posted = false;
    m_handlers.onDeviceChange = [&](std::uint16_t) { ++events; };
    m_dialogThread.Open(m_handlers);
    m_dialogThread.OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
    m_dialogThread.PostToDialogThread([&] { posted = true; });
    m_dialogThread.Close();
    // Delivering events after the close would expose a call that had outlived it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(posted);
}

TEST_F(DialogThreadTest, AWorkerWaitingForItsCallReturnsWhenTheDialogCloses)
{
    bool ran = false;
    bool returned = false;
    m_dialogThread.Open(m_handlers);
    // Lets the close begin only once the worker is about to call. Which of the two gets there
    // first stays open, and the outcome must be the same.
    std::latch calling(1);
    std::jthread worker([&] {
        calling.count_down();
        // Queued and then dropped, or dropped at once: never run either way.
        m_dialogThread.RunOnDialogThread([&] { ran = true; });
        returned = true;
    });
    calling.wait();
    m_dialogThread.Close();
    // Would hang if the close left the worker waiting. The join also makes the plain flags fit to
    // read here.
    worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}

TEST_F(DialogThreadTest, NothingIsQueuedWhileNoDialogRuns)
{
    int events = 0;
    bool ran = false;
    m_handlers.onDeviceChange = [&](std::uint16_t) { ++events; };
    // The temporary thread is joined at once, so all three calls are over before the dialog opens.
    // RunOnDialogThread must therefore return without a dialog, or the join would not end.
    std::jthread([&] {
        m_dialogThread.OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        m_dialogThread.RunOnDialogThread([&] { ran = true; });
        m_dialogThread.PostToDialogThread([&] { ran = true; });
    }).join();
    // Opened only now, to show that the earlier calls were not kept for the next dialog.
    m_dialogThread.Open(m_handlers);
    QCoreApplication::sendPostedEvents();
    m_dialogThread.Close();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(ran);
}
