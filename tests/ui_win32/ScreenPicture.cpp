/*
 * Copies the screen into a bitmap whose memory can be read directly, and repeats that for a dialog
 * until the picture checks report no failure. The font for those checks is asked from a control of
 * the dialog in each round.
 */
#include "ScreenPicture.h"

#include "DesktopWindows.h"
#include "GdiObjects.h"
#include "PictureChecks.h"
#include "ReportedFailures.h"

Picture ScreenPicture()
{
    Picture picture;
    picture.width = ::GetSystemMetrics(SM_CXSCREEN);
    picture.height = ::GetSystemMetrics(SM_CYSCREEN);
    const ScreenDc screen(::GetDC(nullptr));
    const MemoryDc memory(::CreateCompatibleDC(screen.get()));
    const BITMAPINFO format = TopDownFormat(picture.width, picture.height);
    void* bits = nullptr;
    // At 32 bits a pixel the rows have no padding, so the section reads as one array.
    const GdiObject bitmap(::CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        const Selection selected(memory.get(), bitmap.get());
        ::BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), 0, 0, SRCCOPY);
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
    // The fourth byte carries no colour; cleared, equal colours compare equal.
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFFu;
    return picture;
}

Picture DrawnDialog(HWND dialog, HWND textControl)
{
    Picture picture;
    // Each round paints the dialog at once, before the copy. When the time runs out, the last
    // picture is returned all the same.
    WaitUntil([&] {
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        picture = ScreenPicture();
        return FailuresOf([&] { ExpectPictureShowsWindow(picture, dialog, FontOf(textControl)); }).empty();
    });
    return picture;
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
}
