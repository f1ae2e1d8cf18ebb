#include "platform/ui/qt/AppIcon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform::ui::qt {

namespace {

// Drawn on a 256 × 256 canvas and scaled.
constexpr qreal CANVAS = 256.0;

QPainterPath GamepadBody()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(18, 104, 220, 92), 46, 46);
    QPainterPath grips;
    grips.addEllipse(QPointF(70, 192), 44, 44);
    grips.addEllipse(QPointF(186, 192), 44, 44);
    return body.united(grips);
}

void PaintGamepad(QPainter& painter)
{
    QLinearGradient shade(0, 104, 0, 236);
    shade.setColorAt(0, QColor(0x52, 0x5d, 0x70));
    shade.setColorAt(1, QColor(0x26, 0x2d, 0x38));
    painter.setPen(QPen(QColor(0x17, 0x1c, 0x24), 5));
    painter.setBrush(shade);
    painter.drawPath(GamepadBody());

    // Direction pad on the left.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe4, 0xe8, 0xee));
    painter.drawRoundedRect(QRectF(50, 143, 52, 16), 4, 4);
    painter.drawRoundedRect(QRectF(68, 125, 16, 52), 4, 4);

    // Four face buttons on the right.
    const QPointF centre(184, 151);
    const struct {
        QPointF offset;
        QColor colour;
    } buttons[] = {
        {{0, -19}, QColor(0xf2, 0xc9, 0x4c)},
        {{19, 0}, QColor(0xe5, 0x4b, 0x4b)},
        {{0, 19}, QColor(0x4c, 0xb8, 0x5c)},
        {{-19, 0}, QColor(0x3f, 0x8c, 0xe8)},
    };
    for (const auto& button : buttons) {
        painter.setBrush(button.colour);
        painter.drawEllipse(centre + button.offset, 10, 10);
    }
}

void PaintUpdateBadge(QPainter& painter)
{
    const QPointF centre(128, 62);
    painter.setPen(QPen(Qt::white, 8));
    painter.setBrush(QColor(0x1f, 0x7a, 0xd6));
    painter.drawEllipse(centre, 50, 50);

    QPainterPath arrow;
    arrow.moveTo(128, 26); // tip
    arrow.lineTo(158, 60);
    arrow.lineTo(140, 60);
    arrow.lineTo(140, 96);
    arrow.lineTo(116, 96);
    arrow.lineTo(116, 60);
    arrow.lineTo(98, 60);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
}

} // namespace

QImage RenderAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / CANVAS, size / CANVAS);
    PaintGamepad(painter);
    PaintUpdateBadge(painter);
    return image;
}

QIcon AppIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(RenderAppIcon(size)));
    return icon;
}

} // namespace platform::ui::qt
