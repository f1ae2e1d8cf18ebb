#include "Screenshot.h"

#include <QDir>
#include <QPixmap>

bool SaveScreenshot(QWidget& widget, const QString& name)
{
    const QDir folder(QStringLiteral(KORVAN_SCREENSHOT_DIR));
    return folder.mkpath(QStringLiteral(".")) && widget.grab().save(folder.filePath(name));
}
