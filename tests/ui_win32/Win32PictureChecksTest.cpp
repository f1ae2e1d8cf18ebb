// The checks the end-to-end test makes of its screenshots, on pictures of the
// dialog taken here through GDI: the drawn dialog passes; a picture without
// its texts, with the dialog elsewhere, with its texts in a font that lacks
// their characters or cut off by their control, does not.

#include <algorithm>
#include <string>

#include "DialogFonts.h"
#include "GdiObjects.h"
#include "PictureChecks.h"
#include "ReportedFailures.h"
#include "ScreenPicture.h"
#include "Win32TestApplication.h"

namespace {

std::string FailuresOfPicture(const Picture& picture, HWND dialog)
{
    return FailuresOf([&] { ExpectPictureShowsWindow(picture, dialog, FontOf(::GetDlgItem(dialog, res::IDC_HINT))); });
}

// The dialog as drawn now, taken again until it shows its texts and the check
// finds `fault` in it (a change takes a moment to reach the screen); the
// check's failures on the last picture.
std::string FailuresOnceDrawn(HWND dialog, const std::string& fault)
{
    std::string failures;
    WaitUntil([&] {
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        failures = FailuresOfPicture(ScreenPicture(), dialog);
        return failures.find("no text drawn") == std::string::npos && failures.find(fault) != std::string::npos;
    });
    return failures;
}

// An installed face for no Simplified Chinese: the instructions' characters
// are missing from it.
std::wstring FaceWithoutChinese()
{
    return InstalledFace([](const FONTSIGNATURE& signature) { return !(signature.fsCsb[0] & FS_CHINESESIMP); });
}

std::string HintFault(const std::string& what)
{
    return "control " + std::to_string(res::IDC_HINT) + " \"" +
           std::string(res::UpdateDialogTemplate().controls.back().text) + "\": " + what;
}

class Win32PictureChecksTest : public Win32TestApplication {};

} // namespace

TEST_F(Win32PictureChecksTest, TheShownDialogPassesAndPicturesWithoutItsTextsOrPlaceDoNot)
{
    ScriptedHandlers handlers;
    RunWithUser(handlers, [](HWND dialog) {
        const Picture shown = DrawnDialog(dialog, Control(dialog, res::IDC_HINT));
        EXPECT_EQ(FailuresOfPicture(shown, dialog), "");

        Picture blank = shown;
        RECT frame{};
        ::GetWindowRect(dialog, &frame);
        const std::uint32_t face = shown.At((frame.left + frame.right) / 2, frame.bottom - 3);
        blank.pixels.assign(blank.pixels.size(), face);
        const std::string blankFailures = FailuresOfPicture(blank, dialog);
        EXPECT_NE(blankFailures.find("control " + std::to_string(res::IDC_HINT) + " "), std::string::npos)
            << blankFailures;
        EXPECT_NE(blankFailures.find("no text drawn"), std::string::npos) << blankFailures;
        EXPECT_NE(blankFailures.find("the window's top edge is not where the window is"), std::string::npos)
            << blankFailures;

        // The same picture moved one pixel down: the dialog is not where it is drawn.
        Picture moved = shown;
        std::copy(shown.pixels.begin(), shown.pixels.end() - shown.width, moved.pixels.begin() + shown.width);
        EXPECT_NE(FailuresOfPicture(moved, dialog).find("edge is not where"), std::string::npos);
    });
}

TEST_F(Win32PictureChecksTest, TheEndToEndTestKnowsTheDialogsFont)
{
    ScriptedHandlers handlers;
    RunWithUser(handlers, [](HWND dialog) {
        const LOGFONTW shown = FontOf(Control(dialog, res::IDC_HINT));
        const LOGFONTW known = UpdateDialogFont();
        EXPECT_EQ(std::wstring(shown.lfFaceName), std::wstring(known.lfFaceName));
        EXPECT_EQ(shown.lfHeight, known.lfHeight);
        EXPECT_EQ(shown.lfWeight, known.lfWeight);
        EXPECT_EQ(shown.lfItalic, known.lfItalic);
        EXPECT_EQ(shown.lfCharSet, known.lfCharSet);
        EXPECT_EQ(shown.lfQuality, known.lfQuality);
        EXPECT_EQ(shown.lfPitchAndFamily, known.lfPitchAndFamily);
    });
}

TEST_F(Win32PictureChecksTest, APictureOfTheTextsInAFontWithoutTheirCharactersFails)
{
    ScriptedHandlers handlers;
    RunWithUser(handlers, [](HWND dialog) {
        DrawnDialog(dialog, Control(dialog, res::IDC_HINT));
        const std::wstring latin = FaceWithoutChinese();
        ASSERT_FALSE(latin.empty()) << "no face without Chinese is installed";
        LOGFONTW font = FontOf(Control(dialog, res::IDC_HINT));
        font.lfFaceName[latin.copy(font.lfFaceName, LF_FACESIZE - 1)] = L'\0';
        font.lfCharSet = DEFAULT_CHARSET;
        const GdiObject withoutChinese(::CreateFontIndirectW(&font));
        for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(withoutChinese.get()), TRUE);

        const std::string fault = HintFault("its font has no glyph for");
        const std::string failures = FailuresOnceDrawn(dialog, fault);
        EXPECT_NE(failures.find(fault), std::string::npos) << failures;
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        WaitUntil([dialog] { return !::IsWindow(dialog); });
    });
}

TEST_F(Win32PictureChecksTest, APictureOfTheInstructionsCutOffByTheirControlFails)
{
    ScriptedHandlers handlers;
    RunWithUser(handlers, [](HWND dialog) {
        DrawnDialog(dialog, Control(dialog, res::IDC_HINT));
        const HWND hint = Control(dialog, res::IDC_HINT);
        RECT frame{};
        ::GetWindowRect(hint, &frame);
        // A third of its height: two of its lines at most.
        ::SetWindowPos(hint, nullptr, 0, 0, frame.right - frame.left, (frame.bottom - frame.top) / 3,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

        const std::string fault = HintFault("clipped");
        const std::string failures = FailuresOnceDrawn(dialog, fault);
        EXPECT_NE(failures.find(fault), std::string::npos) << failures;
    });
}
