// What reaches the handlers, and when: initialisation, clicks, the close
// gestures, device changes.

#include <atomic>
#include <vector>

#include <windows.h>

#include <dbt.h>

#include "Win32TestApplication.h"

namespace {

class Win32DialogEventsTest : public Win32TestApplication {};

} // namespace

TEST_F(Win32DialogEventsTest, InitDialogRunsBeforeTheDialogShowsAndWhatItSetsShows)
{
    bool visibleDuringInit = true;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        const HWND dialog = FindDialogWithControl(::GetCurrentProcessId(), res::IDC_USB_UPDATE);
        visibleDuringInit = dialog != nullptr || window.Self().IsWindowVisible();
        window.Item(res::IDC_HINT).SetText("Set during init");
        window.Self().SetText("Korvan Update v2.16");
    };
    RunWithUser(handlers, [](HWND dialog) {
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_EQ(TextOf(dialog), "Korvan Update v2.16");
        EXPECT_EQ(TextOf(Control(dialog, res::IDC_HINT)), "Set during init");
    });
    EXPECT_FALSE(visibleDuringInit);
}

TEST_F(Win32DialogEventsTest, ClickingTheButtonReachesOnCommand)
{
    std::vector<int> commands;
    std::atomic<bool> clicked = false;
    ScriptedHandlers handlers;
    handlers.onCommand = [&](int id) {
        commands.push_back(id);
        clicked = true;
    };
    RunWithUser(handlers, [&](HWND dialog) {
        ClickOn(Control(dialog, res::IDC_USB_UPDATE));
        EXPECT_TRUE(WaitUntil([&] { return clicked.load(); }));
    });
    EXPECT_EQ(commands, std::vector<int>{res::IDC_USB_UPDATE});
}

TEST_F(Win32DialogEventsTest, ADisabledButtonIgnoresClicks)
{
    std::vector<int> commands;
    std::atomic<bool> asked = false;
    std::vector<int> commandsWhenAsked{-1};
    ScriptedHandlers handlers;
    handlers.onCommand = [&](int id) { commands.push_back(id); };
    handlers.onInitDialog = [](platform::ui::DialogWindow& window) {
        window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
    };
    handlers.onCloseRequest = [&] {
        commandsWhenAsked = commands;
        asked = true;
        return true;
    };
    RunWithUser(handlers, [&](HWND dialog) {
        ClickOn(Control(dialog, res::IDC_USB_UPDATE));
        // Input comes in order: once Escape has been handled, so has the click.
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return asked.load(); }));
    });
    EXPECT_TRUE(commandsWhenAsked.empty());
    EXPECT_TRUE(commands.empty());
}

TEST_F(Win32DialogEventsTest, TheCloseBoxEscapeAndEnterAskBeforeClosing)
{
    // Each gesture is refused once and must leave the dialog open; the close
    // request after them is accepted.
    std::atomic<int> closeRequests = 0;
    ScriptedHandlers handlers;
    handlers.onCloseRequest = [&] { return ++closeRequests > 3; };
    handlers.onInitDialog = [](platform::ui::DialogWindow& window) {
        // Enter away from a push button: the dialog's OK command.
        window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
    };
    RunWithUser(handlers, [&](HWND dialog) {
        ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(WaitUntil([&] { return closeRequests == 1; }));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return closeRequests == 2; }));
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return closeRequests == 3; }));
        EXPECT_TRUE(::IsWindowVisible(dialog));
    });
    EXPECT_EQ(closeRequests, 4);
}

TEST_F(Win32DialogEventsTest, EachDeviceChangeReachesOnDeviceChangeOnceFromTheBackendsSubscription)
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
