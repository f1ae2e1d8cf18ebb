#include "platform/ui/qt/StartQApplication.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform::ui::qt {

namespace {

void ExitOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        return;
    }
    // The only fatal message while the application is made is the platform
    // plugin's; the warnings above it name the cause.
    std::fprintf(stderr,
                 "%s: the window system did not start: check DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, "
                 "or run it in a desktop session.\n",
                 program_invocation_short_name);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

std::unique_ptr<QApplication> StartQApplication(int& argc, char** argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(ExitOnFatalMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}

} // namespace platform::ui::qt
