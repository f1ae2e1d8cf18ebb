// The checks the end-to-end test makes of its screenshots, on pictures of the
// dialog taken here through GDI: the drawn dialog passes; a picture without
// its texts, or with the dialog elsewhere, does not.

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "PictureChecks.h"
#include "ReportedFailures.h"
#include "Win32TestApplication.h"

namespace {

struct ScreenDcRelease {
    void operator()(HDC dc) const { ::ReleaseDC(nullptr, dc); }
};
struct DcDelete {
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct GdiObjectDelete {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDelete>;

// Keeps a bitmap selected into a device context while it lives.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~Selection() { ::SelectObject(m_dc, m_previous); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// What the screen shows now.
Picture ScreenPicture()
{
    Picture picture;
    picture.width = ::GetSystemMetrics(SM_CXSCREEN);
    picture.height = ::GetSystemMetrics(SM_CYSCREEN);
    const ScreenDc screen(::GetDC(nullptr));
    const MemoryDc memory(::CreateCompatibleDC(screen.get()));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = picture.width;
    format.bmiHeader.biHeight = -picture.height; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const Bitmap bitmap(::CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        const Selection selected(memory.get(), bitmap.get());
        ::BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), 0, 0, SRCCOPY);
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFFu;
    return picture;
}

// The dialog drawn and shown: the checks find nothing at fault.
Picture DrawnDialog(HWND dialog)
{
    Picture picture;
    WaitUntil([&] {
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        picture = ScreenPicture();
        return FailuresOf([&] { ExpectPictureShowsWindow(picture, dialog); }).empty();
    });
    return picture;
}

class Win32PictureChecksTest : public Win32TestApplication {};

} // namespace

TEST_F(Win32PictureChecksTest, TheShownDialogPassesAndPicturesWithoutItsTextsOrPlaceDoNot)
{
    ScriptedHandlers handlers;
    RunWithUser(handlers, [](HWND dialog) {
        const Picture shown = DrawnDialog(dialog);
        EXPECT_EQ(FailuresOf([&] { ExpectPictureShowsWindow(shown, dialog); }), "");

        Picture blank = shown;
        RECT frame{};
        ::GetWindowRect(dialog, &frame);
        const std::uint32_t face = shown.At((frame.left + frame.right) / 2, frame.bottom - 3);
        blank.pixels.assign(blank.pixels.size(), face);
        const std::string blankFailures = FailuresOf([&] { ExpectPictureShowsWindow(blank, dialog); });
        EXPECT_NE(blankFailures.find("control " + std::to_string(res::IDC_HINT) + " "), std::string::npos)
            << blankFailures;
        EXPECT_NE(blankFailures.find("no text drawn"), std::string::npos) << blankFailures;
        EXPECT_NE(blankFailures.find("the window's top edge is not where the window is"), std::string::npos)
            << blankFailures;

        // The same picture moved one pixel down: the dialog is not where it is drawn.
        Picture moved = shown;
        std::copy(shown.pixels.begin(), shown.pixels.end() - shown.width, moved.pixels.begin() + shown.width);
        EXPECT_NE(FailuresOf([&] { ExpectPictureShowsWindow(moved, dialog); }).find("edge is not where"),
                  std::string::npos);
    });
}
