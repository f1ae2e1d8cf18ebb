// The font the dialog draws its texts in: the template's face when installed,
// else its common name, else a face for Simplified Chinese; in that last one
// the Chinese instructions still show every glyph.

#include <string>

#include "DialogFonts.h"
#include "PictureChecks.h"
#include "ReportedFailures.h"
#include "ScreenPicture.h"
#include "Win32TestApplication.h"
#include "platform/sys/win32/WideText.h"
#include "platform/ui/win32/DialogFont.h"

namespace {

using platform::sys::win32::Utf8FromWide;
using platform::ui::win32::DialogFont;

// Neither name may belong to an installed font, or the fallbacks below would not be reached.
constexpr const char* MISSING_FACE = "Korvan 无此字体";
constexpr const char* OTHER_MISSING_FACE = "Korvan No Such Face";

platform::ui::DialogTemplate WithFaces(std::string_view face, std::string_view fallback)
{
    platform::ui::DialogTemplate dialogTemplate = res::UpdateDialogTemplate();
    dialogTemplate.fontFace = face;
    dialogTemplate.fontFallback = fallback;
    return dialogTemplate;
}

// A font request for `face`, the second argument DialogFont gets beside the template.
LOGFONTW MadeFont(std::string_view face)
{
    LOGFONTW made{};
    // Negative: the height of the characters themselves, in pixels, not of the whole line cell.
    made.lfHeight = -12;
    made.lfCharSet = DEFAULT_CHARSET;
    const std::wstring wide = platform::sys::win32::WideFromUtf8(face);
    // copy returns how many characters it wrote, at most 31 of the 32 in lfFaceName, so the
    // terminator fits: a 40-character name is cut and ended at index 31.
    made.lfFaceName[wide.copy(made.lfFaceName, LF_FACESIZE - 1)] = L'\0';
    return made;
}

class Win32DialogFontTest : public Win32TestApplication {};

} // namespace

TEST_F(Win32DialogFontTest, TakesTheTemplatesFaceWhenInstalledElseItsCommonName)
{
    // The predicate accepts every signature, so any installed face will do and the test depends on
    // no particular font.
    const std::string installed = Utf8FromWide(InstalledFace([](const FONTSIGNATURE&) { return true; }));
    ASSERT_FALSE(installed.empty());
    // The fallback is a missing face here, so the installed name can only come from fontFace; the
    // second case below swaps the roles.
    const LOGFONTW own = DialogFont(WithFaces(installed, OTHER_MISSING_FACE), MadeFont(installed));
    EXPECT_EQ(Utf8FromWide(own.lfFaceName), installed);
    EXPECT_EQ(own.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(own.lfHeight, -12);

    const LOGFONTW common = DialogFont(WithFaces(MISSING_FACE, installed), MadeFont(MISSING_FACE));
    EXPECT_EQ(Utf8FromWide(common.lfFaceName), installed);
    EXPECT_EQ(common.lfCharSet, DEFAULT_CHARSET);
}

TEST_F(Win32DialogFontTest, WithoutEitherNameTheTextsTakeAChineseFaceAndShowEveryGlyph)
{
    const platform::ui::DialogTemplate missing = WithFaces(MISSING_FACE, OTHER_MISSING_FACE);
    const LOGFONTW chosen = DialogFont(missing, MadeFont(MISSING_FACE));
    // An empty face name leaves the choice to GDI, which then goes by the other fields, the
    // character set among them.
    EXPECT_EQ(Utf8FromWide(chosen.lfFaceName), "");
    EXPECT_EQ(chosen.lfCharSet, GB2312_CHARSET);

    ScriptedHandlers handlers;
    RunWithUser(
        handlers,
        [](HWND dialog) {
            const HWND hint = Control(dialog, res::IDC_HINT);
            EXPECT_EQ(FontOf(hint).lfCharSet, GB2312_CHARSET);
            const Picture shown = DrawnDialog(dialog, hint);
            // FailuresOf gives the failures as text, so an empty string means that the picture
            // passed.
            EXPECT_EQ(FailuresOf([&] { ExpectPictureShowsWindow(shown, dialog, FontOf(hint)); }), "");
        },
        missing);
}
