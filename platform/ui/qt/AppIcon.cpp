/*
 * Gathers the files directly in the resource folder :/icon into one QIcon holding several sizes.
 */
#include "platform/ui/qt/AppIcon.h"

#include <QDir>
#include <QFileInfo>

namespace platform::ui::qt {

QIcon AppIcon()
{
    QIcon icon;
    for (const QFileInfo& picture : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files))
        icon.addFile(picture.filePath());
    return icon;
}

} // namespace platform::ui::qt
