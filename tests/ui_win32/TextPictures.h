#pragma once
// Text drawn here by GDI in a given font, as a control draws it with
// DrawTextW: what a screenshot's text is compared with.

#include <string_view>

#include <windows.h>

#include "PictureFile.h"

// `text` drawn in `font`, black on white, in the rectangle of a picture of `size`.
Picture DrawnText(const LOGFONTW& font, std::wstring_view text, UINT format, SIZE size);
// The room DrawTextW takes for `text` in `font`, breaking lines at `width`
// where `format` wraps them.
SIZE TextSize(const LOGFONTW& font, std::wstring_view text, UINT format, LONG width);
