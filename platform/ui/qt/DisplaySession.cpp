#include "platform/ui/qt/DisplaySession.h"

#include <algorithm>

namespace platform::ui::qt {

namespace {

bool IsSet(const EnvironmentVariable& variable, const char* name)
{
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
}

} // namespace

std::optional<std::string> MissingDisplay(const EnvironmentVariable& variable,
                                          const std::vector<std::string_view>& arguments)
{
    // A platform the user names is respected, whether it needs a display or not.
    const bool platformNamed = std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end();
    if (platformNamed || IsSet(variable, "QT_QPA_PLATFORM") || IsSet(variable, "DISPLAY") ||
        IsSet(variable, "WAYLAND_DISPLAY"))
        return std::nullopt;
    return "no display: set DISPLAY or WAYLAND_DISPLAY, or run it in a desktop session.";
}

} // namespace platform::ui::qt
