#pragma once
// What a control's text must be in the font the control draws it in: a
// glyph for each character, not the missing-glyph box; room enough in the
// control; and in the picture, drawn where and as large as it is in that
// font here. Text drawn in a font without its characters, or cut off by its
// control, fails.

#include <windows.h>

#include "PictureFile.h"

void ExpectTextInFont(const Picture& picture, HWND control, const LOGFONTW& font);
