#include "TextChecks.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <optional>

namespace {

// A code point no font has: a font draws its missing-glyph box for it.
constexpr char32_t NO_CHARACTER = 0xFFFF;
// Taller than any text of a control: the room a label's lines take is
// measured without a bottom.
constexpr int UNBOUNDED = 1 << 20;

QImage Drawn(const QFont& font, char32_t character, const QSize& cell)
{
    QImage picture(cell, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), cell), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromUcs4(&character, 1));
    return picture;
}

// The characters of `text` that `font` draws as it draws a character no font has.
QString MissingGlyphs(const QFont& font, const QString& text)
{
    const int lineHeight = QFontMetrics(font).height();
    const QSize cell(4 * lineHeight, 2 * lineHeight); // room for any one character
    const QImage box = Drawn(font, NO_CHARACTER, cell);
    QSet<char32_t> checked;
    QString missing;
    for (const char32_t character : text.toUcs4()) {
        if (QChar::isSpace(character) || QChar::category(character) == QChar::Other_Control ||
            checked.contains(character))
            continue;
        checked.insert(character);
        if (Drawn(font, character, cell) == box)
            missing += QString::fromUcs4(&character, 1);
    }
    return missing;
}

struct Room {
    QSize taken; // by the text, in the control's font
    QSize given; // by the control
};

// As QLabel and QPushButton lay their texts out; nothing for other controls.
std::optional<Room> RoomOf(const QWidget& control, const QString& text)
{
    const QFontMetrics metrics(control.font());
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const QRect given = label->contentsRect();
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        return Room{metrics.boundingRect(QRect(0, 0, given.width(), UNBOUNDED), flags, text).size(), given.size()};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QRect given = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return Room{metrics.size(Qt::TextShowMnemonic, text), given.size()};
    }
    return std::nullopt;
}

} // namespace

void ExpectTextInFont(const QWidget& control, const QString& text, int controlId)
{
    const QString missing = MissingGlyphs(control.font(), text);
    EXPECT_TRUE(missing.isEmpty()) << "control " << controlId << ": its font has no glyph for \""
                                   << missing.toStdString() << "\"";
    const auto room = RoomOf(control, text);
    if (!room)
        return;
    EXPECT_TRUE(room->taken.width() <= room->given.width() && room->taken.height() <= room->given.height())
        << "control " << controlId << ": clipped: its text takes " << room->taken.width() << "x" << room->taken.height()
        << " pixels, the control has " << room->given.width() << "x" << room->given.height();
}
