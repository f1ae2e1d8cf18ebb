/*
 * Turns UTF-8 text into a QString with each CRLF made a single LF; a lone CR or LF stays.
 */
#include "platform/ui/qt/DisplayText.h"

namespace platform::ui::qt {

QString DisplayText(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace platform::ui::qt
