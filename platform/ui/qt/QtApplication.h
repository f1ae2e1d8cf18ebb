#pragma once
// The Qt 6 Widgets backend of the dialog, for the Linux desktop.

#include <memory>

#include "platform/ui/Dialog.h"

namespace platform::ui::qt {

// Makes the QApplication, which the result owns. argc and argv must outlive it.
std::unique_ptr<Application> MakeQtApplication(int& argc, char** argv);

} // namespace platform::ui::qt
