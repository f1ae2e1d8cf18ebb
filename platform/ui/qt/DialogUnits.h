#pragma once
// Dialog units to pixels, by the rule of Windows dialogs: a horizontal unit
// is a quarter of the font's average letter width, a vertical one an eighth
// of its height, so a template keeps its proportions with any font.

#include <QFont>
#include <QRect>
#include <QSize>

namespace platform::ui::qt {

struct DialogBaseUnits {
    int x = 0; // average width of the letters A-Z a-z, in pixels
    int y = 0; // font height, in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// value * numerator / denominator, rounded half away from zero.
int MulDivRounded(int value, int numerator, int denominator);

QSize SizeInPixels(const DialogBaseUnits& units, int width, int height);
QRect RectInPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

} // namespace platform::ui::qt
