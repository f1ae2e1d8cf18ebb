#pragma once

#include <QString>

namespace platform::ui::qt {

// The family fontconfig picks for Simplified Chinese text; empty when it
// picks none.
QString ChineseFontFamily();

} // namespace platform::ui::qt
