#pragma once
// What a control's text must be in the control's own font: a glyph for each
// character, not the missing-glyph box, and room enough in the control. Text
// drawn in a font without its characters, or cut off by its control, fails.

#include <QString>
#include <QWidget>

void ExpectTextInFont(const QWidget& control, const QString& text, int controlId);
