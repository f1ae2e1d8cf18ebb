#pragma once
// Whether Qt can find a display in this session. Qt takes its platform plugin
// from -platform NAME, else from QT_QPA_PLATFORM, else from the session
// (DISPLAY for X11, WAYLAND_DISPLAY for Wayland); with none of them it aborts
// the process while the application is being made.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui::qt {

// An environment variable's value, or null when it is not set.
using EnvironmentVariable = std::function<const char*(const char* name)>;

// The line telling the user why no window can be shown, or nothing when a
// platform is named or a display is set. `arguments` are those after the
// program's name.
std::optional<std::string> MissingDisplay(const EnvironmentVariable& variable,
                                          const std::vector<std::string_view>& arguments);

} // namespace platform::ui::qt
