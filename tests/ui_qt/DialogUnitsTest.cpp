// Dialog units to pixels, rounded as Windows rounds them.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <cmath>

#include "QtTestApplication.h"
#include "platform/ui/qt/DialogUnits.h"

namespace {

using platform::ui::qt::BaseUnitsOf;
using platform::ui::qt::DialogBaseUnits;
using platform::ui::qt::MulDivRounded;
using platform::ui::qt::RectInPixels;
using platform::ui::qt::SizeInPixels;

// Checks how dialog units become pixels: first the rounded multiply and divide, then sizes and
// rectangles from fixed base units, and last the base units measured from a real font. Only that
// last test uses the fixture, since font metrics need a Qt application object.
class DialogUnitsTest : public QtTestApplication {};

} // namespace

TEST(MulDivRoundedTest, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(MulDivRounded(7, 6, 4), 11);   // 10.5
    EXPECT_EQ(MulDivRounded(5, 6, 4), 8);    // 7.5
    EXPECT_EQ(MulDivRounded(9, 5, 4), 11);   // 11.25
    EXPECT_EQ(MulDivRounded(-7, 6, 4), -11); // -10.5
    EXPECT_EQ(MulDivRounded(0, 6, 4), 0);
}

TEST(DialogUnitsToPixelsTest, HorizontalQuartersAndVerticalEighthsOfTheBaseUnits)
{
    const DialogBaseUnits simSunNinePoint{6, 12};
    EXPECT_EQ(SizeInPixels(simSunNinePoint, 273, 159), QSize(410, 239));
    // Each number is converted on its own: x is 7 * 6 / 4 = 10.5, so 11, and the width 259 * 6 / 4
    // = 388.5, so 389. A width taken from the converted right edge, 266 * 6 / 4 = 399, would be
    // 388.
    EXPECT_EQ(RectInPixels(simSunNinePoint, 7, 7, 259, 14), QRect(11, 11, 389, 21));
    EXPECT_EQ(RectInPixels(simSunNinePoint, 7, 128, 259, 23), QRect(11, 192, 389, 35));
}

TEST_F(DialogUnitsTest, BaseUnitsAreTheFontsAverageLetterWidthAndHeight)
{
    QFont font;
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const DialogBaseUnits units = BaseUnitsOf(font);
    const double averageLetter =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    // The base unit is a whole number, so rounding may put it up to half a pixel from the mean of
    // the 52 letters.
    EXPECT_LE(std::abs(units.x - averageLetter), 0.5);
    EXPECT_EQ(units.y, metrics.height());
}
