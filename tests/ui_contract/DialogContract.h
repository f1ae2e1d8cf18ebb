/*
 * Each case here takes the same path. It fills a ScriptedHandlers with lambdas that act on the
 * dialog and note what they saw in locals, hands it with a script to RunWithDialogUser, and checks
 * the locals again once that call has returned. The lambdas capture by reference, so the locals
 * are declared before the run and outlive it. Locals that a script polls while handlers change
 * them are atomic; those written only in onInitDialog and compared after the run are plain.
 */
#pragma once
// What every window backend's update dialog does, whatever draws it: the
// handlers are called as the dialog's Parts expect, and what they set is what
// the user sees. A backend's test program instantiates the cases over its
// driver:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogContract, QtDialogDriver);

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "DialogUser.h"
#include "res/DialogTemplate.h"

// The fixture derives from a template parameter, so the cases must write this->RunWithDialogUser
// for the name to be looked up in the driver.
template <class Driver>
class DialogContract : public Driver {
    // Stops a driver without a fitting RunWithDialogUser here with one clear error, before the
    // case bodies fail to compile.
    static_assert(DialogDriver<Driver>);
};

// The cases are compiled only for the drivers that a test program instantiates them with, so this
// header names no backend.
TYPED_TEST_SUITE_P(DialogContract);

TYPED_TEST_P(DialogContract, InitDialogRunsBeforeTheDialogShowsAndWhatItSetsShows)
{
    // Both start with values the checks reject, so the case also fails when onInitDialog never
    // runs.
    std::atomic<bool> visibleDuringInit = true;
    std::string titleBeforeInit = "unread";
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        // Visibility and title are read before anything is set; after the SetText below, the title
        // could no longer show what the template left there.
        visibleDuringInit = window.Self().IsWindowVisible();
        titleBeforeInit = window.Self().GetText();
        window.Item(res::IDC_HINT).SetText("Set during init");
        window.Self().SetText("Korvan Update v2.16");
    };
    this->RunWithDialogUser(handlers, [](DialogUser& user) {
        EXPECT_TRUE(user.DialogShows());
        EXPECT_EQ(user.Title(), "Korvan Update v2.16");
        EXPECT_EQ(user.ShownText(res::IDC_HINT), "Set during init");
    });
    EXPECT_FALSE(visibleDuringInit);
    EXPECT_EQ(titleBeforeInit, "") << "the template's own caption is never seen";
}

TYPED_TEST_P(DialogContract, ClickingTheButtonReachesOnCommandOnce)
{
    std::atomic<int> commands = 0;
    std::atomic<int> commandId = 0;
    ScriptedHandlers handlers;
    // The id is stored before the count rises, so whoever sees the new count also sees the id that
    // belongs to it.
    handlers.onCommand = [&](int id) {
        commandId = id;
        ++commands;
    };
    this->RunWithDialogUser(handlers, [&](DialogUser& user) {
        user.Click(res::IDC_USB_UPDATE);
        // The wait ends at the first command; the exact count is checked after the run, so a click
        // that is delivered twice still fails with 2.
        EXPECT_TRUE(user.WaitUntil([&] { return commands > 0; }));
    });
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(commandId, res::IDC_USB_UPDATE);
}

TYPED_TEST_P(DialogContract, EnterAndSpacePressTheFocusedButtonWithoutAskingToClose)
{
    std::atomic<int> commands = 0;
    std::atomic<int> closeRequests = 0;
    ScriptedHandlers handlers;
    handlers.onCommand = [&](int) { ++commands; };
    // Counts the request and accepts it: the first already gives 1 > 0.
    handlers.onCloseRequest = [&] { return ++closeRequests > 0; };
    this->RunWithDialogUser(handlers, [&](DialogUser& user) {
        user.Focus(res::IDC_USB_UPDATE);
        user.Press(DialogUser::Key::Enter);
        // Space is pressed only after Enter's command has arrived, so each key has to bring a
        // command of its own.
        EXPECT_TRUE(user.WaitUntil([&] { return commands == 1; }));
        user.Press(DialogUser::Key::Space);
        EXPECT_TRUE(user.WaitUntil([&] { return commands == 2; }));
        // Enter doubles as the dialog's OK command, which asks to close; with the button focused
        // it must press the button and nothing else.
        EXPECT_EQ(closeRequests, 0);
    });
    EXPECT_EQ(commands, 2);
    EXPECT_EQ(closeRequests, 1); // the driver's own close at the end
}

TYPED_TEST_P(DialogContract, ADisabledButtonIgnoresClicksAndKeys)
{
    std::atomic<int> commands = 0;
    // -1 stands for not asked yet, which keeps it apart from a real count of 0.
    std::atomic<int> commandsWhenAsked = -1;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [](platform::ui::DialogWindow& window) {
        window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
    };
    handlers.onCommand = [&](int) { ++commands; };
    // The first request, from Escape, turns -1 into the current command count and is refused, so
    // the dialog stays up for the script. The driver's own close then finds 0 >= 0 and is
    // accepted.
    handlers.onCloseRequest = [&] {
        if (commandsWhenAsked >= 0)
            return true;
        commandsWhenAsked = commands.load();
        return false;
    };
    this->RunWithDialogUser(handlers, [&](DialogUser& user) {
        user.Click(res::IDC_USB_UPDATE);
        user.Press(DialogUser::Key::Space);
        // Input is handled in order: once Escape has asked, the rest is done.
        user.Press(DialogUser::Key::Escape);
        EXPECT_TRUE(user.WaitUntil([&] { return commandsWhenAsked >= 0; }));
    });
    EXPECT_EQ(commandsWhenAsked, 0);
    // Checked again after the run, in case a command arrived between Escape and the close.
    EXPECT_EQ(commands, 0);
}

TYPED_TEST_P(DialogContract, TheCloseBoxEscapeAndEnterAwayFromTheButtonAskBeforeClosing)
{
    // Each gesture is refused and must leave the dialog open; the driver's
    // close after them is accepted.
    std::atomic<int> closeRequests = 0;
    ScriptedHandlers handlers;
    // Requests 1, 2 and 3 return false; the driver's is the fourth, and 4 > 3 lets the dialog go.
    // A change in the number of gestures must change this limit and the final count with it.
    handlers.onCloseRequest = [&] { return ++closeRequests > 3; };
    handlers.onInitDialog = [](platform::ui::DialogWindow& window) {
        // No push button can have the focus: Enter is the dialog's OK command.
        window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
    };
    this->RunWithDialogUser(handlers, [&](DialogUser& user) {
        user.PressCloseBox();
        // Waiting for the exact count after each gesture ties one request to it before the next
        // begins.
        EXPECT_TRUE(user.WaitUntil([&] { return closeRequests == 1; }));
        EXPECT_TRUE(user.DialogShows());
        user.Press(DialogUser::Key::Escape);
        EXPECT_TRUE(user.WaitUntil([&] { return closeRequests == 2; }));
        EXPECT_TRUE(user.DialogShows());
        user.Press(DialogUser::Key::Enter);
        EXPECT_TRUE(user.WaitUntil([&] { return closeRequests == 3; }));
        EXPECT_TRUE(user.DialogShows());
    });
    EXPECT_EQ(closeRequests, 4);
}

TYPED_TEST_P(DialogContract, TextsComeBackExactlyAsSetAndShowWithTheirLineBreaks)
{
    const std::string title = "升级 Korvan Update v2.16";
    // The hint has a CR LF break and an ampersand. GetText must return both untouched, while the
    // user sees a plain line break and a literal ampersand, not a mnemonic underline.
    const std::string hint = "第一行\r\nsecond line & more";
    std::string titleRead, hintRead, buttonRead;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        window.Self().SetText(title);
        window.Item(res::IDC_HINT).SetText(hint);
        window.Item(res::IDC_USB_UPDATE).SetText("升级");
        // Read back within the same handler, so a text must be readable as soon as it is set,
        // before the dialog shows.
        titleRead = window.Self().GetText();
        hintRead = window.Item(res::IDC_HINT).GetText();
        buttonRead = window.Item(res::IDC_USB_UPDATE).GetText();
    };
    this->RunWithDialogUser(handlers, [&](DialogUser& user) {
        EXPECT_EQ(user.Title(), title);
        EXPECT_EQ(user.ShownText(res::IDC_HINT), "第一行\nsecond line & more");
        EXPECT_EQ(user.ShownText(res::IDC_USB_UPDATE), "升级");
    });
    EXPECT_EQ(titleRead, title);
    EXPECT_EQ(hintRead, hint);
    EXPECT_EQ(buttonRead, "升级");
}

TYPED_TEST_P(DialogContract, ShowingAndEnablingChangeWhatTheUserSees)
{
    // Each flag starts as the opposite of what is expected, so one that the handler never writes
    // fails the case.
    bool labelVisibleAtStart = true;
    bool labelShown = false;
    bool hintHidden = false;
    bool buttonEnabledAgain = false;
    bool buttonDisabled = false;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        platform::ui::Window& label = window.Item(res::IDC_RESULT_LABEL);
        labelVisibleAtStart = label.IsWindowVisible();
        label.ShowWindow(true);
        // The dialog itself is not visible yet during init, but the label must already report
        // true: a control's IsWindowVisible tells its own state, not whether it is on the screen.
        labelShown = label.IsWindowVisible();
        window.Item(res::IDC_HINT).ShowWindow(false);
        hintHidden = !window.Item(res::IDC_HINT).IsWindowVisible();
        platform::ui::Window& button = window.Item(res::IDC_USB_UPDATE);
        button.EnableWindow(false);
        // Enabling after disabling shows that the state can be reversed; the last call leaves the
        // button disabled, which the script then finds while the button still shows.
        button.EnableWindow(true);
        buttonEnabledAgain = button.IsWindowEnabled();
        button.EnableWindow(false);
        buttonDisabled = !button.IsWindowEnabled();
    };
    this->RunWithDialogUser(handlers, [](DialogUser& user) {
        EXPECT_TRUE(user.Shows(res::IDC_RESULT_LABEL));
        EXPECT_FALSE(user.Shows(res::IDC_HINT));
        EXPECT_TRUE(user.Shows(res::IDC_USB_UPDATE));
        EXPECT_FALSE(user.Enabled(res::IDC_USB_UPDATE));
    });
    EXPECT_FALSE(labelVisibleAtStart);
    EXPECT_TRUE(labelShown);
    EXPECT_TRUE(hintHidden);
    EXPECT_TRUE(buttonEnabledAgain);
    EXPECT_TRUE(buttonDisabled);
}

TYPED_TEST_P(DialogContract, TheProgressBarKeepsItsPositionInItsRange)
{
    std::vector<int> positions;
    std::string barText;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        platform::ui::ProgressBar& bar = window.ProgressItem(res::IDC_PROGRESS);
        bar.SetRange(0, 1000);
        bar.SetPos(500);
        positions.push_back(bar.GetPos());
        bar.SetRange(0, 200); // the position moves into the new range
        positions.push_back(bar.GetPos());
        bar.SetPos(-5);
        positions.push_back(bar.GetPos());
        bar.SetPos(250);
        positions.push_back(bar.GetPos());
        bar.SetPos(42);
        positions.push_back(bar.GetPos());
        // The bar is a window too: it keeps a text, which it does not show.
        bar.SetText("kept, not shown");
        barText = bar.GetText();
    };
    this->RunWithDialogUser(handlers, [](DialogUser& user) {
        EXPECT_EQ(user.ShownBar(res::IDC_PROGRESS), (DialogUser::Bar{0, 200, 42}));
    });
    // 500 fits 0 to 1000; narrowing the range to 200 pulls it down to 200; -5 stops at 0, 250
    // stops at 200, and 42 is kept as it is.
    EXPECT_EQ(positions, (std::vector<int>{500, 200, 0, 200, 42}));
    EXPECT_EQ(barText, "kept, not shown");
}

TYPED_TEST_P(DialogContract, DeviceEventsFromTheBackendReachOnDeviceChangeInOrder)
{
    std::vector<std::uint16_t> events;
    std::atomic<std::size_t> count = 0;
    // Set during init and used only inside the script, while the dialog it points to is still
    // running.
    platform::ui::DialogWindow* running = nullptr;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) { running = &window; };
    handlers.onDeviceChange = [&](std::uint16_t eventType) {
        // The event is stored before the count rises, so a count of 3 means that all three are in
        // the list. The list itself is read only after the run.
        events.push_back(eventType);
        ++count;
    };
    this->RunWithDialogUser(handlers, [&](DialogUser& user) {
        running->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_ARRIVAL);
        running->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_NODES_CHANGED);
        running->DeviceEvents().OnDeviceEvent(platform::hid::DEVICE_REMOVE_COMPLETE);
        EXPECT_TRUE(user.WaitUntil([&] { return count == 3; }));
    });
    EXPECT_EQ(events, (std::vector<std::uint16_t>{platform::hid::DEVICE_ARRIVAL, platform::hid::DEVICE_NODES_CHANGED,
                                                  platform::hid::DEVICE_REMOVE_COMPLETE}));
}

// GoogleTest needs every case of the suite named here, after its definition. A new TYPED_TEST_P
// must be added to this list, or the test program stops with an error.
REGISTER_TYPED_TEST_SUITE_P(DialogContract, InitDialogRunsBeforeTheDialogShowsAndWhatItSetsShows,
                            ClickingTheButtonReachesOnCommandOnce,
                            EnterAndSpacePressTheFocusedButtonWithoutAskingToClose, ADisabledButtonIgnoresClicksAndKeys,
                            TheCloseBoxEscapeAndEnterAwayFromTheButtonAskBeforeClosing,
                            TextsComeBackExactlyAsSetAndShowWithTheirLineBreaks,
                            ShowingAndEnablingChangeWhatTheUserSees, TheProgressBarKeepsItsPositionInItsRange,
                            DeviceEventsFromTheBackendReachOnDeviceChangeInOrder);
