// What Windows itself tells the dialog beside the dialog contract: its own
// device-change broadcast to every top-level window, and its question before
// the session ends.

#include <atomic>
#include <vector>

#include <windows.h>

#include <dbt.h>

#include "Win32TestApplication.h"

namespace {

class Win32DialogEventsTest : public Win32TestApplication {};

} // namespace

TEST_F(Win32DialogEventsTest, WindowsOwnDeviceChangeMessagesAreNotHandedOnBesideTheBackendsEvents)
{
    std::vector<std::uint16_t> events;
    std::atomic<std::size_t> count = 0;
    platform::ui::DialogWindow* running = nullptr;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) { running = &window; };
    handlers.onDeviceChange = [&](std::uint16_t eventType) {
        events.push_back(eventType);
        ++count;
    };
    RunWithUser(handlers, [&](HWND dialog) {
        // A HID backend reports an arrival, then the nodes' change...
        running->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        running->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_NODES_CHANGED);
        // ...while Windows tells every top-level window about the same change.
        ::SendMessageW(dialog, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        ::SendMessageW(dialog, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
        EXPECT_TRUE(WaitUntil([&] { return count == 2; }));
        // A round trip through the dialog's thread: nothing else is queued.
        running->RunOnDialogThread([] {});
    });
    EXPECT_EQ(events, (std::vector<std::uint16_t>{platform::hid::DEVICE_ARRIVAL, platform::hid::DEVICE_NODES_CHANGED}));
}

TEST_F(Win32DialogEventsTest, TheSessionMayEndExceptBetweenARefusalAndItsWithdrawal)
{
    platform::ui::DialogWindow* running = nullptr;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) { running = &window; };
    std::vector<LRESULT> answers;
    RunWithUser(handlers, [&](HWND dialog) {
        const auto ask = [&] { answers.push_back(::SendMessageW(dialog, WM_QUERYENDSESSION, 0, 0)); };
        ask();
        running->RunOnDialogThread([&] { running->RefuseSessionEnd("Updating the gamepad's firmware"); });
        ask();
        ask();
        running->RunOnDialogThread([&] { running->AllowSessionEnd(); });
        ask();
    });
    EXPECT_EQ(answers, (std::vector<LRESULT>{TRUE, FALSE, FALSE, TRUE})) << "yes, no while refused, yes again";
}
