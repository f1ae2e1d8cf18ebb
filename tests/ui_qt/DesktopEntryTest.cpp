// The dialog's window as the desktop entry describes it.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "QtTestApplication.h"

namespace {

class DesktopEntryTest : public QtTestApplication {};

QString DesktopEntryKey(const QString& key)
{
    QFile entry(QStringLiteral(KORVAN_DESKTOP_ENTRY));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly)) << KORVAN_DESKTOP_ENTRY;
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(entry.readAll())).captured(1);
}

} // namespace

// Qt names an X11 window's class (WM_CLASS) after the application, and
// desktops match it against StartupWMClass to give the window the entry's
// name and icon.
TEST_F(DesktopEntryTest, NamesTheWindowClassQtGivesTheDialog)
{
    EXPECT_EQ(DesktopEntryKey(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
}
