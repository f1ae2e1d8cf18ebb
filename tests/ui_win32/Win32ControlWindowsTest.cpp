// The dialog's windows as the resource made them: ids, classes, styles,
// texts, size and the icon.

#include <windows.h>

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
        for (const platform::ui::ControlTemplate& control : res::UpdateDialogTemplate().controls) {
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

TEST_F(Win32ControlWindowsTest, TheDialogShowsIcon128BigAndSmall)
{
    CheckShownDialog([](HWND dialog) {
        EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);
        EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0), 0);
    });
}
