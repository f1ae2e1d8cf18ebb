#pragma once
// Making the QApplication. Where its platform plugin cannot start (a display
// that is set but does not answer, a platform that does not exist) Qt ends
// the process with abort() after suggesting to reinstall the program.

#include <QApplication>
#include <memory>

namespace platform::ui::qt {

// Makes the QApplication; should its platform plugin not start, the process
// exits with status 1 after Qt's warnings and one line saying what to check.
std::unique_ptr<QApplication> StartQApplication(int& argc, char** argv);

} // namespace platform::ui::qt
