#include "platform/ui/qt/QtApplication.h"

#include <QApplication>

#include "platform/sys/InterruptRequests.h"
#include "platform/ui/qt/AppIcon.h"
#include "platform/ui/qt/QtDialogWindow.h"
#include "platform/ui/qt/QtOwnTranslations.h"
#include "platform/ui/qt/StartQApplication.h"
#include "platform/ui/qt/TemplateDialog.h"

namespace platform::ui::qt {

namespace {

class QtApplication final : public Application {
public:
    QtApplication(int& argc, char** argv)
        : m_application(StartQApplication(argc, argv)), m_translations(QLocale::system())
    {
        // Dialogs come and go under RunModal; closing one must not quit.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(AppIcon());
        // The window's class on X11 (WM_CLASS), which desktops match against
        // the desktop entry's StartupWMClass, whatever name the program was
        // started by; on Wayland the desktop file name is the app id.
        QCoreApplication::setApplicationName(QStringLiteral("korvan-update"));
        QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korvan.Update"));
    }

    void RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers) override
    {
        TemplateDialog dialog(dialogTemplate, handlers);
        const QtDialogWindow::Running running(m_window, dialog, handlers);
        dialog.EndOnSystemRequest(m_endRequests.PollDescriptor());
        handlers.OnInitDialog(m_window);
        dialog.RunUntilClosed();
    }

private:
    // A log-out or a termination request ends the dialog as its close box
    // would, once the handlers agree, instead of cutting an update short.
    // Made before Qt starts any thread, which inherits its blocked signals.
    const platform::sys::InterruptRequests m_endRequests;
    const std::unique_ptr<QApplication> m_application; // first made, last gone
    const QtOwnTranslations m_translations;
    QtDialogWindow m_window;
};

} // namespace

std::unique_ptr<Application> MakeQtApplication(int& argc, char** argv)
{
    return std::make_unique<QtApplication>(argc, argv);
}

} // namespace platform::ui::qt
