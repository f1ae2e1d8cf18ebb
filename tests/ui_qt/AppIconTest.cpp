// The app icon drawn in code.

#include <gtest/gtest.h>

#include "QtTestApplication.h"
#include "platform/ui/qt/AppIcon.h"

namespace {

using platform::ui::qt::AppIcon;
using platform::ui::qt::RenderAppIcon;

class AppIconTest : public QtTestApplication {};

} // namespace

TEST(RenderAppIconTest, DrawsOnATransparentSquare)
{
    for (const int size : {16, 48, 256}) {
        const QImage icon = RenderAppIcon(size);
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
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
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.korvan.Update"));
}
