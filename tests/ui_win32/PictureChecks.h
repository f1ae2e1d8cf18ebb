#pragma once
// What a screenshot of the Wine desktop must show of a window, checked without
// stored pictures: the window drawn at its place and size, and the text of
// each of its shown controls drawn inside the control. The desktop lies at the
// picture's top left, so screen coordinates are picture coordinates. Parts of
// the window that another window covers now are left out.

#include <optional>

#include <windows.h>

#include "PictureFile.h"

// `font`: the font the window's controls draw their texts in. With it, each
// text is checked in that font too (TextChecks.h); without it, only for ink.
void ExpectPictureShowsWindow(const Picture& picture, HWND window, const std::optional<LOGFONTW>& font);
