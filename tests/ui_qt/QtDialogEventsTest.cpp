// What reaches the handlers, and when: initialisation, clicks, keys, closing.

#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "DialogProbe.h"
#include "QtTestApplication.h"

namespace {

class QtDialogEventsTest : public QtTestApplication {};

QPushButton& UpdateButton(const QDialog& dialog)
{
    auto* button = Control<QPushButton>(dialog, res::IDC_USB_UPDATE);
    EXPECT_NE(button, nullptr);
    return *button;
}

} // namespace

TEST_F(QtDialogEventsTest, InitDialogRunsBeforeTheDialogShowsAndItsTextsShow)
{
    bool visibleDuringInit = true;
    bool shownAfterInit = false;
    QString hintShown;
    QString titleShown;
    ScriptedHandlers handlers;
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        QDialog* dialog = FindUpdateDialog();
        ASSERT_NE(dialog, nullptr);
        visibleDuringInit = dialog->isVisible() || window.Self().IsWindowVisible();
        window.Item(res::IDC_HINT).SetText("Set during init");
        window.Self().SetText("Korvan Update v2.16");
        AfterShown([&] {
            QDialog* shown = FindUpdateDialog();
            shownAfterInit = shown->isVisible() && window.Self().IsWindowVisible();
            hintShown = Control<QLabel>(*shown, res::IDC_HINT)->text();
            titleShown = shown->windowTitle();
            CloseUpdateDialog();
        });
    };
    RunUpdateDialog(handlers);
    EXPECT_FALSE(visibleDuringInit);
    EXPECT_TRUE(shownAfterInit);
    EXPECT_EQ(hintShown, "Set during init");
    EXPECT_EQ(titleShown, "Korvan Update v2.16");
}

TEST_F(QtDialogEventsTest, ClickingTheButtonReachesOnCommand)
{
    std::vector<int> commands;
    ScriptedHandlers handlers;
    handlers.onCommand = [&](int id) {
        commands.push_back(id);
        CloseUpdateDialog();
    };
    handlers.onInitDialog = [](platform::ui::DialogWindow&) {
        AfterShown([] { QTest::mouseClick(&UpdateButton(*FindUpdateDialog()), Qt::LeftButton); });
    };
    RunUpdateDialog(handlers);
    EXPECT_EQ(commands, std::vector<int>{res::IDC_USB_UPDATE});
}

TEST_F(QtDialogEventsTest, ADisabledButtonIgnoresClicks)
{
    std::vector<int> commands;
    ScriptedHandlers handlers;
    handlers.onCommand = [&](int id) { commands.push_back(id); };
    handlers.onInitDialog = [](platform::ui::DialogWindow& window) {
        window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
        AfterShown([] {
            QTest::mouseClick(&UpdateButton(*FindUpdateDialog()), Qt::LeftButton);
            CloseUpdateDialog();
        });
    };
    RunUpdateDialog(handlers);
    EXPECT_TRUE(commands.empty());
}

TEST_F(QtDialogEventsTest, EnterDoesNotPressTheButtonSpaceDoes)
{
    std::vector<int> commands;
    ScriptedHandlers handlers;
    handlers.onCommand = [&](int id) { commands.push_back(id); };
    handlers.onInitDialog = [&](platform::ui::DialogWindow&) {
        AfterShown([&] {
            QDialog& dialog = *FindUpdateDialog();
            QPushButton& button = UpdateButton(dialog);
            button.setFocus();
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(&dialog, key);
                QTest::keyClick(&button, key);
            }
            EXPECT_TRUE(commands.empty());
            QTest::keyClick(&button, Qt::Key_Space);
            CloseUpdateDialog();
        });
    };
    RunUpdateDialog(handlers);
    EXPECT_EQ(commands, std::vector<int>{res::IDC_USB_UPDATE});
}

TEST_F(QtDialogEventsTest, TheCloseBoxAndEscapeAskBeforeClosing)
{
    // The first gesture is refused and must leave the dialog open; the
    // other one is then accepted and must close it.
    struct Gesture {
        const char* name;
        void (*perform)(QDialog&);
    };
    const Gesture closeBox{"close box", [](QDialog& dialog) { dialog.close(); }};
    const Gesture escape{"Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }};
    struct Order {
        Gesture refused;
        Gesture accepted;
    };
    const Order orders[] = {{closeBox, escape}, {escape, closeBox}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.refused.name);
        int closeRequests = 0;
        bool openAfterRefusal = false;
        ScriptedHandlers handlers;
        handlers.onCloseRequest = [&] { return ++closeRequests > 1; };
        handlers.onInitDialog = [&](platform::ui::DialogWindow&) {
            AfterShown([&] {
                QDialog& dialog = *FindUpdateDialog();
                order.refused.perform(dialog);
                openAfterRefusal = dialog.isVisible();
                order.accepted.perform(dialog);
            });
        };
        RunUpdateDialog(handlers);
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(closeRequests, 2);
        EXPECT_EQ(FindUpdateDialog(), nullptr);
    }
}

TEST_F(QtDialogEventsTest, HidingTheDialogDoesNotCloseIt)
{
    int closeRequests = 0;
    bool runningAfterHide = false;
    ScriptedHandlers handlers;
    handlers.onCloseRequest = [&] { return ++closeRequests > 0; };
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        AfterShown([&] {
            window.Self().ShowWindow(false);
            EXPECT_FALSE(window.Self().IsWindowVisible());
            // Runs only if the dialog's event loop still runs.
            AfterShown([&] {
                runningAfterHide = true;
                window.Self().ShowWindow(true);
                CloseUpdateDialog();
            });
        });
    };
    RunUpdateDialog(handlers);
    EXPECT_TRUE(runningAfterHide);
    EXPECT_EQ(closeRequests, 1);
}
