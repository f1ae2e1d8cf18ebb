#pragma once
// The app icon (icon 128): a gamepad under an update arrow, drawn in code.

#include <QIcon>
#include <QImage>

namespace platform::ui::qt {

// The icon at size × size pixels on a transparent background. Needs no
// QGuiApplication.
QImage RenderAppIcon(int size);

// The icon at the sizes desktops ask for; needs a QGuiApplication.
QIcon AppIcon();

} // namespace platform::ui::qt
