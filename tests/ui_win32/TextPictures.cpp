/*
 * Draws and measures text off the screen, for comparison with what a screenshot shows. DrawnText
 * and TextSize both pass their DrawTextW call to DrawnOnWhite, which sets up the device context
 * and font; TextSize drops the picture and keeps the rectangle.
 */
#include "TextPictures.h"

#include <functional>

#include "GdiObjects.h"

namespace {

// A white picture of `size` after `draw` has drawn on it in black, in `font`.
Picture DrawnOnWhite(const LOGFONTW& font, SIZE size, const std::function<void(HDC)>& draw)
{
    const MemoryDc dc(::CreateCompatibleDC(nullptr));
    const BITMAPINFO format = TopDownFormat(size.cx, size.cy);
    void* bits = nullptr;
    const GdiObject bitmap(::CreateDIBSection(dc.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    const GdiObject gdiFont(::CreateFontIndirectW(&font));
    Picture picture{size.cx, size.cy, {}};
    if (!bitmap || !gdiFont)
        return picture;
    {
        // The selections end with this block, before the font and bitmap are deleted: GDI objects
        // must not be deleted while selected.
        const Selection bitmapSelected(dc.get(), bitmap.get());
        const Selection fontSelected(dc.get(), gdiFont.get());
        const RECT whole{0, 0, size.cx, size.cy};
        ::FillRect(dc.get(), &whole, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetTextColor(dc.get(), RGB(0, 0, 0));
        ::SetBkMode(dc.get(), TRANSPARENT);
        // GDI may batch these calls, so they are flushed before the bitmap's memory is read
        // directly.
        draw(dc.get());
        ::GdiFlush();
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(size.cx) * size.cy);
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFFu;
    return picture;
}

int Length(std::wstring_view text)
{
    // Passed explicitly, because a string_view need not end in a null.
    return static_cast<int>(text.size());
}

} // namespace

Picture DrawnText(const LOGFONTW& font, std::wstring_view text, UINT format, SIZE size)
{
    return DrawnOnWhite(font, size, [&](HDC dc) {
        RECT room{0, 0, size.cx, size.cy};
        ::DrawTextW(dc, text.data(), Length(text), &room, format);
    });
}

SIZE TextSize(const LOGFONTW& font, std::wstring_view text, UINT format, LONG width)
{
    SIZE size{};
    // One pixel is enough: DT_CALCRECT measures without drawing.
    DrawnOnWhite(font, {1, 1}, [&](HDC dc) {
        // With DT_WORDBREAK lines wrap at `width` and the height grows; a single line widens the
        // rectangle instead, so a width of 0 works there.
        RECT room{0, 0, width, 0};
        ::DrawTextW(dc, text.data(), Length(text), &room, format | DT_CALCRECT);
        size = {room.right - room.left, room.bottom - room.top};
    });
    return size;
}
