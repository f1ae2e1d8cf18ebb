#pragma once
// Where a picture has ink: pixels that stand out from a background.

#include <cstdint>
#include <optional>

#include <windows.h>

#include "PictureFile.h"

struct Ink {
    int pixels = 0;
    int area = 0;
};

// The part of `area` inside the picture.
RECT Intersection(const RECT& area, const Picture& picture);
std::uint32_t MostCommonColor(const Picture& picture, const RECT& area);
// The ink of `area` against the area's most common colour.
Ink InkIn(const Picture& picture, const RECT& area);
// The smallest rectangle holding the ink of `area` against `background`;
// nothing when there is none.
std::optional<RECT> InkBox(const Picture& picture, const RECT& area, std::uint32_t background);
