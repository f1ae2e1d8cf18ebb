/*
 * Chooses a dialog's font by asking GDI which of the template's two faces exists, in order of
 * preference. Only the face name changes, and in the last resort the character set, so the size
 * and weight of the font passed in are kept.
 */
#include "platform/ui/win32/DialogFont.h"

#include <string>

#include "platform/sys/win32/WideText.h"
#include "platform/ui/win32/GdiOwners.h"

namespace platform::ui::win32 {

namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool IsInstalled(const std::wstring& face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // The structure starts zeroed and one place is left free, so even a cut name stays terminated.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    const ScreenDc screen(::GetDC(nullptr));
    bool found = false;
    ::EnumFontFamiliesExW(screen.get(), &wanted, &NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

} // namespace

LOGFONTW DialogFont(const DialogTemplate& dialogTemplate, const LOGFONTW& madeFont)
{
    LOGFONTW font = madeFont;
    for (const std::string_view face : {dialogTemplate.fontFace, dialogTemplate.fontFallback}) {
        const std::wstring wide = platform::sys::win32::WideFromUtf8(face);
        if (IsInstalled(wide)) {
            // The copy returns the number of characters written, which is where the terminator
            // goes: index 6 for a six-letter name.
            font.lfFaceName[wide.copy(font.lfFaceName, LF_FACESIZE - 1)] = L'\0';
            return font;
        }
    }
    // No name: GDI picks a face that has the code page's characters.
    font.lfFaceName[0] = L'\0';
    font.lfCharSet = GB2312_CHARSET;
    return font;
}

} // namespace platform::ui::win32
