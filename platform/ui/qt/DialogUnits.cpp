/*
 * Measures a font's base units and scales template sizes and positions by them, each value through
 * the same rounding.
 */
#include "platform/ui/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace platform::ui::qt {

// A width of 390 for the 52 letters gives 390 / 26 = 15, then (15 + 1) / 2 = 8, for a true average
// of 7.5.
DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int lettersWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounded like Windows does it: (width / 26 + 1) / 2.
    return {(lettersWidth / 26 + 1) / 2, metrics.height()};
}

int MulDivRounded(int value, int numerator, int denominator)
{
    // The product is 64-bit so it cannot overflow. Division truncates toward zero, so half takes
    // the product's sign: 7 * 6 / 4 gives 44 / 4 = 11, and -7 gives -11.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

QSize SizeInPixels(const DialogBaseUnits& units, int width, int height)
{
    return {MulDivRounded(width, units.x, 4), MulDivRounded(height, units.y, 8)};
}

QRect RectInPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    return {QPoint(MulDivRounded(x, units.x, 4), MulDivRounded(y, units.y, 8)), SizeInPixels(units, width, height)};
}

} // namespace platform::ui::qt
