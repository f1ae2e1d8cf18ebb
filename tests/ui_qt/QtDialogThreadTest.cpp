// Calls and device events from other threads, through the running dialog.

#include <QMessageBox>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "DialogProbe.h"
#include "QtTestApplication.h"

namespace {

// Exercises the calls that other threads may make on a running dialog: run and wait, post for
// later, and deliver a device event. RunUpdateDialog runs the dialog on the test's own thread, so
// that thread's id is the one to expect. Workers start in the init handler and are joined only
// after the dialog has closed, and results are compared after that. Most tests close the dialog
// from the last call or event they wait for, so a lost one would leave it open.
class QtDialogThreadTest : public QtTestApplication {};

constexpr std::array<std::uint16_t, 3> EVENT_TYPES{platform::hid::DEVICE_ARRIVAL, platform::hid::DEVICE_NODES_CHANGED,
                                                   platform::hid::DEVICE_REMOVE_COMPLETE};

} // namespace

TEST_F(QtDialogThreadTest, RunOnDialogThreadFromAWorkerRunsThereAndWaits)
{
    const std::thread::id dialogThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool ranBeforeReturn = false;
    // Lives outside the handler, because a jthread joins when it is destroyed. Joining inside the
    // handler would block the dialog thread while the worker waits for that same thread.
    std::jthread worker;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        worker = std::jthread([&] {
            bool ran = false;
            window.RunOnDialogThread([&] {
                ranOn = std::this_thread::get_id();
                ran = true;
            });
            // Read right after the call returns: had RunOnDialogThread not waited, ran could still
            // be false here.
            ranBeforeReturn = ran;
            window.PostToDialogThread(CloseUpdateDialog);
        });
    };
    RunUpdateDialog(handlers);
    worker.join();
    EXPECT_EQ(ranOn, dialogThread);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST_F(QtDialogThreadTest, RunOnDialogThreadOnTheDialogThreadRunsAtOnce)
{
    std::vector<std::string> steps;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        // Queueing the call and waiting for it would deadlock here, as the waiting thread is the
        // one that has to run it. It therefore runs directly, before "returned" is added.
        window.RunOnDialogThread([&] { steps.push_back("call"); });
        steps.push_back("returned");
        AfterShown(CloseUpdateDialog);
    };
    RunUpdateDialog(handlers);
    EXPECT_EQ(steps, (std::vector<std::string>{"call", "returned"}));
}

TEST_F(QtDialogThreadTest, PostedCallsRunLaterOnTheDialogThreadInOrder)
{
    const std::thread::id dialogThread = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnDialogThread = true;
    std::jthread worker;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        // Posted before the worker starts, so 0 comes ahead of the worker's calls. Being posted,
        // it also has to wait until the handler is done, which puts -1 first.
        window.PostToDialogThread([&] { order.push_back(0); });
        order.push_back(-1); // the posted call has not run yet
        worker = std::jthread([&] {
            for (int call = 1; call <= 100; ++call)
                window.PostToDialogThread([&, call] {
                    // The flag and the vector need no lock as long as the calls run on the dialog
                    // thread, which is what this line checks.
                    allOnDialogThread = allOnDialogThread && std::this_thread::get_id() == dialogThread;
                    order.push_back(call);
                });
            // A waiting call must not overtake calls posted earlier by the same thread, so 101
            // lands after 1 to 100.
            window.RunOnDialogThread([&] { order.push_back(101); });
            window.PostToDialogThread(CloseUpdateDialog);
        });
    };
    RunUpdateDialog(handlers);
    worker.join();
    std::vector<int> expected{-1};
    for (int call = 0; call <= 101; ++call)
        expected.push_back(call);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnDialogThread);
}

TEST_F(QtDialogThreadTest, DeviceEventsFromAnotherThreadArriveInOrderOnTheDialogThread)
{
    std::vector<std::uint16_t> sent;
    // Cycles through the three types, 100 times each, so that neighbours always differ and a
    // swapped pair shows in the comparison.
    for (std::size_t event = 0; event < 300; ++event)
        sent.push_back(EVENT_TYPES[event % EVENT_TYPES.size()]);
    const std::thread::id dialogThread = std::this_thread::get_id();
    std::vector<std::uint16_t> received;
    bool allOnDialogThread = true;
    std::jthread backend;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        // DeviceEvents is called here on the dialog thread; the backend thread uses only the
        // reference it returned.
        backend = std::jthread([&sent, &target = window.DeviceEvents()] {
            for (const std::uint16_t eventType : sent)
                target.OnDeviceEvent(eventType);
        });
    };
    handlers.onDeviceChange = [&](std::uint16_t eventType) {
        allOnDialogThread = allOnDialogThread && std::this_thread::get_id() == dialogThread;
        received.push_back(eventType);
        // The only place that closes this dialog, so all 300 events have to arrive before the test
        // can end.
        if (received.size() == sent.size())
            CloseUpdateDialog();
    };
    RunUpdateDialog(handlers);
    backend.join();
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(allOnDialogThread);
}

TEST_F(QtDialogThreadTest, AWorkerWaitsThroughAMessageBoxItsCallShows)
{
    std::vector<std::string> steps;
    std::jthread worker;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        worker = std::jthread([&] {
            window.RunOnDialogThread([&] {
                // Registered first, because ShowMessageBox blocks. The box runs its own event loop
                // on the dialog thread, and the worker must stay blocked until the whole call has
                // finished, not just until the box shows.
                WhenModalShows<QMessageBox>([&](QMessageBox& box) {
                    steps.push_back("box shown");
                    box.accept();
                });
                window.ShowMessageBox("Updated successful!", "Korvan Update v2.16");
                steps.push_back("box dismissed");
            });
            // Written by the worker without a lock: RunOnDialogThread has returned by then, so the
            // dialog thread is done with the vector.
            steps.push_back("worker continues");
            window.PostToDialogThread(CloseUpdateDialog);
        });
    };
    RunUpdateDialog(handlers);
    worker.join();
    EXPECT_EQ(steps, (std::vector<std::string>{"box shown", "box dismissed", "worker continues"}));
}

TEST_F(QtDialogThreadTest, CallsAndEventsAfterTheDialogClosedAreDropped)
{
    platform::ui::DialogWindow* closedWindow = nullptr;
    int reachedFirst = 0;
    ScriptedHandlers first;
    first.onInitDialog = [&](platform::ui::DialogWindow& window) {
        // Kept for use after RunUpdateDialog has returned, so the window object has to outlive the
        // dialog it stood for.
        closedWindow = &window;
        AfterShown(CloseUpdateDialog);
    };
    first.onDeviceChange = [&](std::uint16_t) { ++reachedFirst; };
    RunUpdateDialog(first);
    ASSERT_NE(closedWindow, nullptr);

    bool ranAfterClose = false;
    // Joined at once, so the three late calls are over before the second dialog starts. If
    // RunOnDialogThread waited for a loop that has ended, this join would hang.
    std::jthread([&] {
        closedWindow->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        closedWindow->RunOnDialogThread([&] { ranAfterClose = true; }); // returns without running
        closedWindow->PostToDialogThread([&] { ranAfterClose = true; });
    }).join();

    // A second dialog runs the event loop again: nothing of the first comes.
    int reachedSecond = 0;
    // Anything left in the queue by the late calls would be delivered by this dialog's event loop,
    // so the checks come only after it has run.
    ScriptedHandlers second;
    second.onInitDialog = [](platform::ui::DialogWindow&) { AfterShown(CloseUpdateDialog); };
    second.onDeviceChange = [&](std::uint16_t) { ++reachedSecond; };
    RunUpdateDialog(second);
    EXPECT_FALSE(ranAfterClose);
    EXPECT_EQ(reachedFirst, 0);
    EXPECT_EQ(reachedSecond, 0);
}
