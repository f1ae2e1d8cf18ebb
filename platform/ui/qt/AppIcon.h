#pragma once
// The app icon (icon 128): the PNGs of res/icon, compiled in as Qt resources
// (CMakeLists.txt), so that a window has its icon where no icon theme holds
// it.

#include <QIcon>

namespace platform::ui::qt {

// The icon at every size compiled in; needs a QGuiApplication.
QIcon AppIcon();

} // namespace platform::ui::qt
