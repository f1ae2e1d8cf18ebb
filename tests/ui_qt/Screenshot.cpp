/*
 * Checks a picture of the update dialog against the dialog itself, then saves it. For each control
 * of the template the text's rectangle is worked out in dialog coordinates, scaled to the
 * picture's pixels and searched for pixels in the text's colour; the font checks of TextChecks.h
 * follow. Faults are reported as test failures, while the result of saving tells only whether the
 * file was written.
 */
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "DialogProbe.h"
#include "TextChecks.h"
#include "platform/ui/qt/DialogUnits.h"
#include "res/DialogTemplate.h"

namespace {

// Text is drawn when this many pixels of its area take its colour: a few
// letters' worth. An area filled with that colour is no text either.
constexpr int LEAST_INK_PIXELS = 8;
constexpr double MOST_INK_SHARE = 0.6;

// Left squared, since the distances are only compared with each other.
int SquaredDistance(QRgb pixel, const QColor& color)
{
    const int red = qRed(pixel) - color.red();
    const int green = qGreen(pixel) - color.green();
    const int blue = qBlue(pixel) - color.blue();
    return red * red + green * green + blue * blue;
}

struct Ink {
    int pixels = 0;
    int area = 0;
};

// The pixels of `area` nearer the text's colour than the background's.
Ink InkIn(const QImage& picture, const QRect& area, const QColor& text, const QColor& background)
{
    Ink ink;
    // An area wholly outside the picture becomes empty, so both counts stay 0 and the check for
    // drawn text fails.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ++ink.area;
            // Ties count as background, so text in the background's own colour gives no ink at
            // all.
            if (SquaredDistance(pixel, text) < SquaredDistance(pixel, background))
                ++ink.pixels;
        }
    }
    return ink;
}

QString TextOf(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return button->text();
    // Other controls, such as the progress bar, give an empty text, which exempts them from the
    // text checks.
    return {};
}

// Where the control's text goes, in the control's coordinates: a push button
// centres one line; a static text fills its rectangle from the top.
QRect TextArea(const QWidget& control, const QString& text)
{
    if (qobject_cast<const QPushButton*>(&control)) {
        const QFontMetrics metrics(control.font());
        QRect line(0, 0, metrics.horizontalAdvance(text), metrics.height());
        line.moveCenter(control.rect().center());
        return line;
    }
    return control.contentsRect();
}

void ExpectTextDrawn(const QImage& picture, const QDialog& dialog, const QWidget& control, int controlId)
{
    const QString text = TextOf(control);
    if (text.trimmed().isEmpty() || !control.isVisible())
        return;
    const QRect area = TextArea(control, text).translated(control.mapTo(&dialog, QPoint(0, 0)));
    const qreal scale = picture.devicePixelRatio();
    // From logical to device pixels, rounded outwards: at scale 1.5 a left edge of 11 becomes 16.5
    // and then 16.
    const QRect pictureArea = QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale).toAlignedRect();
    const QPalette::ColorGroup group = control.isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor textColor = control.palette().color(group, control.foregroundRole());
    const QColor background = control.palette().color(group, control.backgroundRole());
    const Ink ink = InkIn(picture, pictureArea, textColor, background);
    EXPECT_GE(ink.pixels, LEAST_INK_PIXELS) << "control " << controlId << ": no text drawn";
    // An area of 100 pixels may hold 60 of ink at most. Below 14 pixels no count meets both
    // limits, as 0.6 * 13 is less than 8.
    EXPECT_LE(ink.pixels, MOST_INK_SHARE * ink.area) << "control " << controlId << ": filled, not written";
    ExpectTextInFont(control, text, controlId);
}

} // namespace

void ExpectPictureShowsDialog(const QImage& picture, const QDialog& dialog)
{
    const platform::ui::DialogTemplate& dialogTemplate = res::UpdateDialogTemplate();
    const auto units = platform::ui::qt::BaseUnitsOf(dialog.font());
    // The device-independent size has the screen's scale divided out, so the template's size holds
    // on a scaled screen too.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(),
              platform::ui::qt::SizeInPixels(units, dialogTemplate.width, dialogTemplate.height));
    for (const platform::ui::ControlTemplate& control : dialogTemplate.controls) {
        const QWidget* widget = ControlWidget(dialog, control.id);
        // A missing control ends this function only; SaveScreenshot still goes on to write the
        // picture.
        ASSERT_NE(widget, nullptr) << control.id;
        ExpectTextDrawn(picture, dialog, *widget, control.id);
    }
}

bool SaveScreenshot(QDialog& dialog, const QString& name)
{
    const QImage picture = dialog.grab().toImage();
    ExpectPictureShowsDialog(picture, dialog);
    const QDir folder(QStringLiteral(KORVAN_SCREENSHOT_DIR));
    // Making the path "." creates the folder itself with its missing parents, and succeeds if it
    // is already there.
    return folder.mkpath(QStringLiteral(".")) && picture.save(folder.filePath(name));
}
