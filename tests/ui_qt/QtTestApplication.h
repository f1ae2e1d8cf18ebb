#pragma once
// Every test gets its own Qt application through the backend; CTest runs
// them on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <memory>

#include "DialogProbe.h"
#include "ScriptedHandlers.h"
#include "platform/ui/qt/QtApplication.h"
#include "res/DialogTemplate.h"

class QtTestApplication : public testing::Test {
protected:
    void RunUpdateDialog(platform::ui::DialogHandlers& handlers)
    {
        m_application->RunModal(res::UpdateDialogTemplate(), handlers);
    }

    // Runs the dialog, lets `init` act in OnInitDialog, hands the shown
    // dialog to `check`, then closes it.
    void CheckShownDialog(const std::function<void(QDialog&)>& check,
                          const std::function<void(platform::ui::DialogWindow&)>& init = nullptr)
    {
        ScriptedHandlers handlers;
        handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
            if (init)
                init(window);
            AfterShown([&] {
                QDialog* dialog = FindUpdateDialog();
                EXPECT_NE(dialog, nullptr);
                if (dialog)
                    check(*dialog);
                CloseUpdateDialog();
            });
        };
        RunUpdateDialog(handlers);
    }

private:
    int m_argc = 1;
    char m_programName[12] = "ui_qt_tests";
    char* m_argv[2] = {m_programName, nullptr};

protected:
    const std::unique_ptr<platform::ui::Application> m_application =
        platform::ui::qt::MakeQtApplication(m_argc, m_argv);
};
