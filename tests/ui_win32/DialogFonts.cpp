/*
 * Builds the LOGFONTW values the text checks measure and draw with, and picks an installed face by
 * its font signature. No function here takes a window: the fonts come from the dialog template,
 * the system's metrics and the font enumeration. The enumeration reports through a callback, which
 * shares a FaceSearch with its caller.
 */
#include "DialogFonts.h"

#include <string>

#include "GdiObjects.h"
#include "platform/sys/win32/WideText.h"
#include "platform/ui/win32/DialogFont.h"
#include "res/DialogTemplate.h"

LOGFONTW UpdateDialogFont()
{
    const platform::ui::DialogTemplate& dialogTemplate = res::UpdateDialogTemplate();
    const ScreenDc screen(::GetDC(nullptr));
    // The template says regular weight, upright, the default character set;
    // the dialog manager asks for proof quality.
    LOGFONTW made{};
    // A negative height asks for the character height without internal leading, as point sizes
    // mean it: 9 points at 96 dpi give -12.
    made.lfHeight = -::MulDiv(dialogTemplate.fontPoints, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    made.lfCharSet = DEFAULT_CHARSET;
    made.lfQuality = PROOF_QUALITY;
    const std::wstring face = platform::sys::win32::WideFromUtf8(dialogTemplate.fontFace);
    // copy() returns how many characters it wrote, at most 31, so the terminator always lands
    // inside the array.
    made.lfFaceName[face.copy(made.lfFaceName, LF_FACESIZE - 1)] = L'\0';
    return platform::ui::win32::DialogFont(dialogTemplate, made);
}

LOGFONTW MessageBoxFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics.lfMessageFont;
}

namespace {

struct FaceSearch {
    const std::function<bool(const FONTSIGNATURE&)>& wanted;
    std::wstring found;
};

int CALLBACK NoteWantedFace(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM search)
{
    auto& faceSearch = *reinterpret_cast<FaceSearch*>(search);
    const FONTSIGNATURE& signature = reinterpret_cast<const NEWTEXTMETRICEXW*>(metrics)->ntmFontSig;
    // Only TrueType fonts come with the longer metrics, so the type is tested before `wanted`
    // reads the signature. Returning 1 goes on to the next font, 0 ends the enumeration.
    if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == L'@' || !faceSearch.wanted(signature))
        return 1;
    faceSearch.found = font->lfFaceName;
    return 0;
}

} // namespace

std::wstring InstalledFace(const std::function<bool(const FONTSIGNATURE&)>& wanted)
{
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    const ScreenDc screen(::GetDC(nullptr));
    FaceSearch search{wanted, {}};
    ::EnumFontFamiliesExW(screen.get(), &any, &NoteWantedFace, reinterpret_cast<LPARAM>(&search), 0);
    return search.found;
}
