/*
 * Builds a dialog's QFont from the template's two family names, its point size and the Chinese
 * family that fontconfig suggests.
 */
#include "platform/ui/qt/DialogFont.h"

#include <QStringList>

#include "platform/ui/qt/ChineseFontFamily.h"

namespace platform::ui::qt {

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate)
{
    // The order is the preference: Qt tries the families from first to last.
    QStringList families{FromUtf8(dialogTemplate.fontFace), FromUtf8(dialogTemplate.fontFallback)};
    if (const QString chinese = ChineseFontFamily(); !chinese.isEmpty())
        families.append(chinese);

    QFont font;
    font.setFamilies(families);
    font.setPointSize(dialogTemplate.fontPoints);
    return font;
}

} // namespace platform::ui::qt
