#pragma once
// Pictures of widgets for people to look at, saved to the build tree's
// screenshots folder.

#include <QString>
#include <QWidget>

// Saves what `widget` shows now as `name` (a PNG); false when it could not.
bool SaveScreenshot(QWidget& widget, const QString& name);
