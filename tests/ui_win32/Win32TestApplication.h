#pragma once
// Every test runs the update dialog on its own Win32 backend, on the test's
// thread; a user acts on the shown dialog from a thread of its own, as a
// person at the screen would.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include <windows.h>

#include "DesktopWindows.h"
#include "ScriptedHandlers.h"
#include "platform/ui/SystemApplication.h"
#include "res/DialogTemplate.h"

class Win32TestApplication : public testing::Test {
protected:
    // Runs the dialog with `handlers`. Once it shows, `user` gets its window
    // on a thread of its own; when `user` returns the dialog is asked to
    // close, as its close box does.
    void RunWithUser(ScriptedHandlers& handlers, const std::function<void(HWND)>& user,
                     const platform::ui::DialogTemplate& dialogTemplate = res::UpdateDialogTemplate())
    {
        std::jthread userThread;
        const auto init = handlers.onInitDialog;
        handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
            if (init)
                init(window);
            // Queued calls run once the dialog's message loop runs: shown.
            window.PostToDialogThread([&] {
                userThread = std::jthread([&] {
                    const HWND dialog = FindDialogWithControl(::GetCurrentProcessId(), res::IDC_USB_UPDATE);
                    EXPECT_NE(dialog, nullptr);
                    if (!dialog)
                        return;
                    user(dialog);
                    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
                });
            });
        };
        m_application->RunModal(dialogTemplate, handlers);
    }

    static HWND Control(HWND dialog, int controlId) { return ::GetDlgItem(dialog, controlId); }

private:
    int m_argc = 1;
    char m_programName[16] = "ui_win32_tests";
    char* m_argv[2] = {m_programName, nullptr};

protected:
    const std::unique_ptr<platform::ui::Application> m_application = MakeSystemApplication(m_argc, m_argv);
};
