#pragma once

#include <QString>
#include <string>

namespace platform::ui::qt {

// A window text (UTF-8, Windows line breaks) as Qt shows it.
QString DisplayText(const std::string& text);

} // namespace platform::ui::qt
