// The app icon the dialog's windows show, compiled in from res/icon.

#include <gtest/gtest.h>

#include "QtTestApplication.h"
#include "platform/ui/qt/AppIcon.h"

namespace {

using platform::ui::qt::AppIcon;

class AppIconTest : public QtTestApplication {};

} // namespace

TEST_F(AppIconTest, IsDrawnOnATransparentSquare)
{
    const QIcon appIcon = AppIcon();
    for (const int size : {16, 48, 256}) {
        // QIcon may return a smaller pixmap than asked for but does not enlarge one, so the size
        // check below fails if the icon lacks this size.
        const QImage icon = appIcon.pixmap(size).toImage();
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // Both upper corners must be fully transparent, so a filled background fails even if the
        // image has an alpha channel.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, 0)), 0) << size;
        // The gamepad's body, between the direction pad and the buttons.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size * 3 / 5)), 255) << size;
    }
}

TEST_F(AppIconTest, OffersTheSizesDesktopsAskFor)
{
    const QList<QSize> sizes = AppIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST_F(AppIconTest, IsTheApplicationsWindowIcon)
{
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // Wayland desktops use this name to find the desktop entry, and with it the window's icon.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.korvan.Update"));
}
