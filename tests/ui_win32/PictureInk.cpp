/*
 * Tells ink from background by distance in RGB space. InkIn and InkBox first cut their area to the
 * picture, because Picture::At checks no bounds. InkIn takes the area's most common colour as
 * background, while InkBox is given one by its caller.
 */
#include "PictureInk.h"

#include <algorithm>
#include <map>

namespace {

// Anti-aliased edges of letters count only when clearly apart from the background.
constexpr int INK_DISTANCE = 64;

// Left squared to stay in integers; the largest value, 3 * 255 * 255 = 195075, fits easily.
int SquaredDistance(std::uint32_t a, std::uint32_t b)
{
    const int red = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int green = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int blue = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return red * red + green * green + blue * blue;
}

bool IsInk(std::uint32_t pixel, std::uint32_t background)
{
    // On white, a grey 36 lower in each channel (3888) is still background, one 37 lower (4107) is
    // ink, since the limit is 4096.
    return SquaredDistance(pixel, background) > INK_DISTANCE * INK_DISTANCE;
}

} // namespace

RECT Intersection(const RECT& area, const Picture& picture)
{
    const RECT whole{0, 0, picture.width, picture.height};
    RECT inside{};
    ::IntersectRect(&inside, &area, &whole);
    return inside;
}

// `area` must already lie inside the picture. An empty one gives 0, black.
std::uint32_t MostCommonColor(const Picture& picture, const RECT& area)
{
    std::map<std::uint32_t, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ++counts[picture.At(x, y)];
    std::uint32_t common = 0;
    int most = -1;
    for (const auto& [color, count] : counts) {
        // The map runs in ascending order and only a higher count replaces the choice, so a tie
        // goes to the smaller colour value.
        if (count > most) {
            common = color;
            most = count;
        }
    }
    return common;
}

Ink InkIn(const Picture& picture, const RECT& wanted)
{
    const RECT area = Intersection(wanted, picture);
    const std::uint32_t background = MostCommonColor(picture, area);
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            ++ink.area;
            if (IsInk(picture.At(x, y), background))
                ++ink.pixels;
        }
    }
    return ink;
}

std::optional<RECT> InkBox(const Picture& picture, const RECT& wanted, std::uint32_t background)
{
    const RECT area = Intersection(wanted, picture);
    std::optional<RECT> box;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!IsInk(picture.At(x, y), background))
                continue;
            // Right and bottom are exclusive, as in any RECT: a single ink pixel at (3, 5) gives
            // (3, 5)-(4, 6).
            if (!box)
                box = RECT{x, y, x + 1, y + 1};
            box->left = std::min<LONG>(box->left, x);
            box->top = std::min<LONG>(box->top, y);
            box->right = std::max<LONG>(box->right, x + 1);
            box->bottom = std::max<LONG>(box->bottom, y + 1);
        }
    }
    return box;
}
