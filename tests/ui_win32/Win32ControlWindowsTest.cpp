// The dialog's windows as the resource made them and as the handlers change
// them: ids, classes, styles, texts, the progress bar and the icon.

#include <windows.h>

#include <commctrl.h>

#include "Win32TestApplication.h"

namespace {

class Win32ControlWindowsTest : public Win32TestApplication {
protected:
    // Runs the dialog, lets `init` act in OnInitDialog, then hands the shown
    // dialog to `check` on the user's thread.
    void CheckShownDialog(const std::function<void(HWND)>& check,
                          const std::function<void(platform::ui::DialogWindow&)>& init = nullptr)
    {
        ScriptedHandlers handlers;
        handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
            if (init)
                init(window);
        };
        RunWithUser(handlers, check);
    }
};

} // namespace

TEST_F(Win32ControlWindowsTest, EveryControlOfTheTemplateExistsWithItsIdClassStylesAndText)
{
    CheckShownDialog([](HWND dialog) {
        EXPECT_EQ(ClassOf(dialog), "#32770");
        EXPECT_TRUE(HasStyle(dialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
        EXPECT_FALSE(HasStyle(dialog, WS_MINIMIZEBOX));
        EXPECT_TRUE((::GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
        for (const res::ControlTemplate& control : res::UpdateDialogTemplate().controls) {
            SCOPED_TRACE(control.id);
            const HWND window = Control(dialog, control.id);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(::GetDlgCtrlID(window), control.id);
            EXPECT_EQ(TextOf(window), control.text);
            EXPECT_EQ(HasStyle(window, WS_VISIBLE), control.visible);
            EXPECT_EQ(HasStyle(window, WS_TABSTOP), control.tabStop);
            EXPECT_EQ(HasStyle(window, WS_GROUP), control.group);
            // The border is not looked at: the themed progress bar trades the
            // template's WS_BORDER for a frame it draws itself.
        }
        EXPECT_EQ(ClassOf(Control(dialog, res::IDC_PROGRESS)), "msctls_progress32");
        EXPECT_EQ(ClassOf(Control(dialog, res::IDC_USB_UPDATE)), "Button");
        EXPECT_EQ(ClassOf(Control(dialog, res::IDC_RESULT_LABEL)), "Static");
        EXPECT_EQ(::GetWindowLongW(Control(dialog, res::IDC_RESULT_LABEL), GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
        EXPECT_EQ(::GetWindowLongW(Control(dialog, res::IDC_HINT), GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
    });
}

TEST_F(Win32ControlWindowsTest, TheDialogTakesTheTemplatesSizeInItsFont)
{
    CheckShownDialog([](HWND dialog) {
        RECT units{0, 0, 273, 159};
        ::MapDialogRect(dialog, &units);
        RECT client{};
        ::GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, units.right);
        EXPECT_EQ(client.bottom, units.bottom);
    });
}

TEST_F(Win32ControlWindowsTest, TextsGoInAndComeBackAsUtf8)
{
    std::string title;
    std::string hint;
    CheckShownDialog(
        [](HWND dialog) {
            EXPECT_EQ(TextOf(dialog), "升级 Korvan Update v2.16");
            EXPECT_EQ(TextOf(Control(dialog, res::IDC_HINT)), "第一行\r\n第二行");
        },
        [&](platform::ui::DialogWindow& window) {
            window.Self().SetText("升级 Korvan Update v2.16");
            window.Item(res::IDC_HINT).SetText("第一行\r\n第二行");
            title = window.Self().GetText();
            hint = window.Item(res::IDC_HINT).GetText();
        });
    EXPECT_EQ(title, "升级 Korvan Update v2.16");
    EXPECT_EQ(hint, "第一行\r\n第二行");
}

TEST_F(Win32ControlWindowsTest, ShowingAndEnablingChangeTheWindowsOwnFlags)
{
    bool labelVisible = true;
    bool labelShown = false;
    bool buttonEnabled = true;
    CheckShownDialog(
        [](HWND dialog) {
            EXPECT_TRUE(::IsWindowVisible(Control(dialog, res::IDC_RESULT_LABEL)));
            EXPECT_FALSE(::IsWindowEnabled(Control(dialog, res::IDC_USB_UPDATE)));
        },
        [&](platform::ui::DialogWindow& window) {
            platform::ui::Window& label = window.Item(res::IDC_RESULT_LABEL);
            labelVisible = label.IsWindowVisible();
            label.ShowWindow(true);
            labelShown = label.IsWindowVisible();
            window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
            buttonEnabled = window.Item(res::IDC_USB_UPDATE).IsWindowEnabled();
        });
    EXPECT_FALSE(labelVisible);
    EXPECT_TRUE(labelShown);
    EXPECT_FALSE(buttonEnabled);
}

TEST_F(Win32ControlWindowsTest, TheProgressBarTakesItsRangeAndPosition)
{
    int position = -1;
    CheckShownDialog(
        [](HWND dialog) {
            const HWND bar = Control(dialog, res::IDC_PROGRESS);
            EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
            EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
            EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 42);
        },
        [&](platform::ui::DialogWindow& window) {
            platform::ui::ProgressBar& bar = window.ProgressItem(res::IDC_PROGRESS);
            bar.SetRange(0, 100);
            bar.SetPos(42);
            position = bar.GetPos();
        });
    EXPECT_EQ(position, 42);
}

TEST_F(Win32ControlWindowsTest, TheDialogShowsIcon128BigAndSmall)
{
    CheckShownDialog([](HWND dialog) {
        EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);
        EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0), 0);
    });
}
