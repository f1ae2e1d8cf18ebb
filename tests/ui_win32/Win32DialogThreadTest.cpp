// A worker's calls on the dialog's thread: in order, waited for, run inside
// a message box's loop, and dropped once the dialog has closed.

#include <atomic>
#include <thread>
#include <vector>

#include "Win32TestApplication.h"

namespace {

// RunWithUser runs the dialog on the test's own thread and the script on another. The tests keep
// the window's address from onInitDialog, since workers call the window object, not its handle.
class Win32DialogThreadTest : public Win32TestApplication {};

} // namespace

TEST_F(Win32DialogThreadTest, AWorkersCallsRunOnTheDialogThreadInOrderWhileTheWorkerWaits)
{
    const std::thread::id dialogThread = std::this_thread::get_id();
    // A plain vector is enough: the worker reads it only after RunOnDialogThread has returned,
    // when the dialog's thread is done writing.
    std::vector<int> order;
    bool allOnDialogThread = true;
    platform::ui::DialogWindow* running = nullptr;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) { running = &window; };
    RunWithUser(handlers, [&](HWND) {
        std::jthread([&] {
            for (int call = 1; call <= 3; ++call) {
                // `call` is copied, the rest is captured by reference; those locals outlive the
                // worker, which is joined before the script ends.
                running->RunOnDialogThread([&, call] {
                    order.push_back(call);
                    allOnDialogThread = allOnDialogThread && std::this_thread::get_id() == dialogThread;
                });
                // It has run once the worker goes on.
                EXPECT_EQ(order.size(), static_cast<std::size_t>(call));
            }
        }).join();
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnDialogThread);
}

TEST_F(Win32DialogThreadTest, AWorkersCallRunsWhileAMessageBoxIsShown)
{
    std::atomic<bool> boxReturned = false;
    // No position a bar can have, so a call that never ran is told from one that read 7.
    int positionSeen = -1;
    ScriptedHandlers handlers;
    platform::ui::DialogWindow* running = nullptr;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        running = &window;
        // Posted, so that the handler returns before the box blocks the dialog's thread.
        window.PostToDialogThread([&] {
            window.ShowMessageBox("Updated successful!", "Korvan Update v2.16");
            boxReturned = true;
        });
    };
    RunWithUser(handlers, [&](HWND dialog) {
        const HWND box = WaitForWindow([dialog] { return FindOwnedDialog(dialog); });
        ASSERT_NE(box, nullptr);
        std::jthread([&] {
            running->RunOnDialogThread([&] {
                running->ProgressItem(res::IDC_PROGRESS).SetPos(7);
                positionSeen = running->ProgressItem(res::IDC_PROGRESS).GetPos();
            });
        }).join();
        // The worker's call has finished with the box still open, so the box's own message loop
        // must have run it.
        EXPECT_FALSE(boxReturned);
        PushButton(box, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return boxReturned.load(); }));
    });
    EXPECT_EQ(positionSeen, 7);
}

TEST_F(Win32DialogThreadTest, CallsAndDeviceEventsAfterTheDialogClosedAreDroppedAndNobodyWaits)
{
    int events = 0;
    bool ran = false;
    // Used after RunWithUser has returned, so the window object has to outlive the dialog's run.
    platform::ui::DialogWindow* closed = nullptr;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) { closed = &window; };
    handlers.onDeviceChange = [&](std::uint16_t) { ++events; };
    RunWithUser(handlers, [](HWND) {});
    ASSERT_NE(closed, nullptr);
    // The test's thread, which was the dialog's, waits in join and handles no messages. A
    // RunOnDialogThread that waited for its turn would hang the test here.
    std::jthread([&] {
        closed->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        closed->RunOnDialogThread([&] { ran = true; });
        closed->PostToDialogThread([&] { ran = true; });
    }).join();
    MSG message;
    // Dispatches whatever is still queued for this thread: a call posted in spite of the closed
    // dialog would run now and show in `events` or `ran`.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(ran);
}
