// The Window and ProgressBar calls on the dialog's controls.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <string>

#include "DialogProbe.h"
#include "QtTestApplication.h"

namespace {

// Drives the dialog's controls through the platform-neutral Window and ProgressBar calls, then
// looks at the Qt widgets behind them. Each test hands CheckShownDialog two functions: the second
// acts on the window and reads back what the calls report, the first checks the widgets of the
// shown dialog. The state that the second leaves behind is what the first expects, so its last
// calls matter.
class QtControlWindowsTest : public QtTestApplication {};

} // namespace

TEST_F(QtControlWindowsTest, ProgressBarTakesRangeAndPositionAndClampsLikeWindows)
{
    // Filled by the second function and read by the first, which relies on running later: back()
    // on an empty vector is undefined.
    std::vector<int> positions;
    CheckShownDialog(
        [&](QDialog& dialog) {
            auto* bar = Control<QProgressBar>(dialog, res::IDC_PROGRESS);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_EQ(bar->maximum(), 200);
            // The widget must agree with the last position read back, 42.
            EXPECT_EQ(bar->value(), positions.back());
        },
        [&](platform::ui::DialogWindow& window) {
            platform::ui::ProgressBar& bar = window.ProgressItem(res::IDC_PROGRESS);
            bar.SetRange(0, 1000);
            bar.SetPos(500);
            positions.push_back(bar.GetPos());
            // QProgressBar alone would reset when a new range leaves its value out, so 500
            // becoming 200 takes clamping on top of it.
            bar.SetRange(0, 200); // the position moves into the new range
            positions.push_back(bar.GetPos());
            // QProgressBar ignores a value outside its range. Without clamping, -5 would leave the
            // bar at 200 instead of moving it to 0.
            bar.SetPos(-5);
            positions.push_back(bar.GetPos());
            bar.SetPos(250);
            positions.push_back(bar.GetPos());
            bar.SetPos(42);
            positions.push_back(bar.GetPos());
        });
    EXPECT_EQ(positions, (std::vector<int>{500, 200, 0, 200, 42}));
}

TEST_F(QtControlWindowsTest, TheProgressBarIsAWindowToo)
{
    CheckShownDialog(
        [](QDialog& dialog) { EXPECT_FALSE(Control<QProgressBar>(dialog, res::IDC_PROGRESS)->isVisible()); },
        [](platform::ui::DialogWindow& window) {
            platform::ui::Window& bar = window.Item(res::IDC_PROGRESS);
            // A progress bar has no caption to show this text in, yet GetText must return it like
            // the text of any other control.
            bar.SetText("kept, not shown");
            EXPECT_EQ(bar.GetText(), "kept, not shown");
            bar.ShowWindow(false);
            EXPECT_FALSE(bar.IsWindowVisible());
        });
}

TEST_F(QtControlWindowsTest, ShowWindowShowsAndHidesControls)
{
    CheckShownDialog(
        [](QDialog& dialog) {
            // QWidget::isVisible is true only if the parents are visible too, so this holds only
            // while the dialog itself shows.
            EXPECT_TRUE(Control<QLabel>(dialog, res::IDC_RESULT_LABEL)->isVisible());
            EXPECT_FALSE(Control<QLabel>(dialog, res::IDC_HINT)->isVisible());
        },
        [](platform::ui::DialogWindow& window) {
            window.Item(res::IDC_RESULT_LABEL).ShowWindow(true);
            window.Item(res::IDC_HINT).ShowWindow(false);
            EXPECT_TRUE(window.Item(res::IDC_RESULT_LABEL).IsWindowVisible());
            EXPECT_FALSE(window.Item(res::IDC_HINT).IsWindowVisible());
        });
}

TEST_F(QtControlWindowsTest, EnableWindowEnablesAndDisablesControls)
{
    CheckShownDialog(
        [](QDialog& dialog) { EXPECT_FALSE(Control<QPushButton>(dialog, res::IDC_USB_UPDATE)->isEnabled()); },
        [](platform::ui::DialogWindow& window) {
            platform::ui::Window& button = window.Item(res::IDC_USB_UPDATE);
            button.EnableWindow(false);
            EXPECT_FALSE(button.IsWindowEnabled());
            button.EnableWindow(true);
            EXPECT_TRUE(button.IsWindowEnabled());
            // Leaves the button disabled for the check on the widget; ending on the enabled state
            // would make that check fail.
            button.EnableWindow(false);
        });
}

TEST_F(QtControlWindowsTest, TextsComeBackExactlyAsSetAndShowWithLineBreaks)
{
    // The \r\n is the point of this text: GetText must return it untouched while the label gets a
    // plain \n. Reading the text back from the label would lose the \r.
    const std::string text = "第一行\r\nsecond line & more";
    CheckShownDialog(
        [](QDialog& dialog) {
            EXPECT_EQ(Control<QLabel>(dialog, res::IDC_HINT)->text(), QStringLiteral("第一行\nsecond line & more"));
            EXPECT_EQ(Control<QPushButton>(dialog, res::IDC_USB_UPDATE)->text(), QStringLiteral("升级"));
        },
        [&](platform::ui::DialogWindow& window) {
            window.Item(res::IDC_HINT).SetText(text);
            window.Item(res::IDC_USB_UPDATE).SetText("升级");
            EXPECT_EQ(window.Item(res::IDC_HINT).GetText(), text);
            EXPECT_EQ(window.Item(res::IDC_USB_UPDATE).GetText(), "升级");
        });
}

TEST_F(QtControlWindowsTest, TheDialogsTextIsItsTitle)
{
    CheckShownDialog([](QDialog& dialog) { EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Korvan Update v2.16")); },
                     [](platform::ui::DialogWindow& window) {
                         // The title starts empty: it comes from SetText, not from the dialog's
                         // template.
                         EXPECT_EQ(window.Self().GetText(), "");
                         window.Self().SetText("Korvan Update v2.16");
                         EXPECT_EQ(window.Self().GetText(), "Korvan Update v2.16");
                     });
}
