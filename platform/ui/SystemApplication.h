#pragma once
// The window system of the machine the program runs on: Qt 6 on Linux, Win32
// on Windows. The product's main names no toolkit.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Dialog.h"

// Why no window can be shown in this session, in one line for the user, or
// nothing when the window system may start. Asked before
// MakeSystemApplication, which may end the process where there is no display.
std::optional<std::string> MissingDisplay(int argc, char** argv);

// The backend may take arguments of its own out of argc and argv (Qt's
// -platform and the like), which must outlive the result.
std::unique_ptr<platform::ui::Application> MakeSystemApplication(int& argc, char** argv);
