#pragma once
// The window system of the machine the program runs on: Qt 6 on Linux, Win32
// on Windows. The product's main names no toolkit.

#include <memory>

#include "platform/ui/Dialog.h"

// The backend may take arguments of its own out of argc and argv (Qt's
// -platform and the like), which must outlive the result.
std::unique_ptr<platform::ui::Application> MakeSystemApplication(int& argc, char** argv);
