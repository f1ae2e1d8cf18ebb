/*
 * Forwards the two global entry points to the Qt backend, supplying the process's own environment.
 */
#include "platform/ui/SystemApplication.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/qt/DisplaySession.h"
#include "platform/ui/qt/QtApplication.h"

std::optional<std::string> MissingDisplay(int argc, char** argv)
{
    // std::min(argc, 1) skips the program's name; with argc 0 it gives an empty range.
    return platform::ui::qt::MissingDisplay([](const char* name) { return std::getenv(name); },
                                            std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
}

std::unique_ptr<platform::ui::Application> MakeSystemApplication(int& argc, char** argv)
{
    return platform::ui::qt::MakeQtApplication(argc, argv);
}
