#pragma once

#include <QFont>

#include "platform/ui/DialogTemplate.h"

namespace platform::ui::qt {

// The template's font: its face when installed, else the face's common name,
// else what fontconfig picks for Chinese, so the Chinese texts always render.
// The later families also serve glyphs the first one lacks.
QFont DialogFont(const DialogTemplate& dialogTemplate);

} // namespace platform::ui::qt
