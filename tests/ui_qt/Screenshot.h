#pragma once
// Pictures of the dialog for people to look at, saved to the build tree's
// screenshots folder, each checked first for what it must show.

#include <QDialog>
#include <QImage>
#include <QString>

// Fails the test unless `picture` shows `dialog`: the template's size in the
// dialog's font, and the text of each shown control drawn inside it (some
// pixels there in the text's colour, not all of them), in a font that has its
// glyphs, with room enough (TextChecks.h).
void ExpectPictureShowsDialog(const QImage& picture, const QDialog& dialog);

// Checks what `dialog` shows now, as above, and saves it as `name` (a PNG);
// false when it could not be saved.
bool SaveScreenshot(QDialog& dialog, const QString& name);
