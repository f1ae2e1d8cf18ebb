#include "TextChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "DesktopWindows.h"
#include "PictureInk.h"
#include "TextPictures.h"
#include "platform/sys/win32/WideText.h"

namespace {

using platform::sys::win32::Utf8FromWide;
using platform::sys::win32::WideFromUtf8;

// A code point no font has: a font draws its missing-glyph box for it.
constexpr std::wstring_view NO_CHARACTER = L"\uFFFF";
constexpr UINT ONE_CHARACTER = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
constexpr std::uint32_t WHITE = 0xFFFFFF;
// Anti-aliased edges fall either side of the ink threshold on different
// backgrounds: text drawn on the screen may reach this many pixels further
// or less far than here on each side.
constexpr LONG EDGE_SLACK = 2;

struct TextLayout {
    RECT room;   // on the screen
    UINT format; // DrawTextW's
};

// How the system's static controls draw their text, by type.
struct StaticFormat {
    LONG type;
    UINT format;
};
constexpr StaticFormat STATIC_FORMATS[] = {
    {SS_LEFT, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK},
    {SS_CENTER, DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK},
    {SS_RIGHT, DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK},
    {SS_LEFTNOWORDWRAP, DT_LEFT | DT_EXPANDTABS},
    {SS_SIMPLE, DT_LEFT | DT_SINGLELINE},
};

RECT ClientOnScreen(HWND control)
{
    RECT client{};
    ::GetClientRect(control, &client);
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// Where and how the control draws its text; nothing for controls other than
// static texts and one-line push buttons.
std::optional<TextLayout> LayoutOf(HWND control)
{
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    RECT room = ClientOnScreen(control);
    if (IsPushButton(control)) {
        if (style & BS_MULTILINE)
            return std::nullopt;
        // One line in the middle, inside the button's raised edge.
        ::InflateRect(&room, -::GetSystemMetrics(SM_CXEDGE), -::GetSystemMetrics(SM_CYEDGE));
        return TextLayout{room, DT_CENTER | DT_VCENTER | DT_SINGLELINE};
    }
    if (ClassOf(control) != "Static")
        return std::nullopt;
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    for (const StaticFormat& entry : STATIC_FORMATS) {
        if ((style & SS_TYPEMASK) == entry.type)
            return TextLayout{room, entry.format | prefix};
    }
    return std::nullopt;
}

bool IsBlank(const std::wstring& character)
{
    WORD type = 0;
    ::GetStringTypeW(CT_CTYPE1, character.data(), 1, &type);
    return (type & (C1_SPACE | C1_CNTRL | C1_BLANK)) != 0;
}

// The characters of `text`, each once; a surrogate pair is one.
std::set<std::wstring> CharactersOf(std::wstring_view text)
{
    std::set<std::wstring> characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
        characters.emplace(text.substr(i, length));
        i += length;
    }
    return characters;
}

// The characters of `text` that `font` draws as it draws a character no font has.
std::string MissingGlyphs(const LOGFONTW& font, std::wstring_view text)
{
    const LONG lineHeight = TextSize(font, NO_CHARACTER, ONE_CHARACTER, 0).cy;
    const SIZE cell{4 * lineHeight, 2 * lineHeight}; // room for any one character
    const Picture box = DrawnText(font, NO_CHARACTER, ONE_CHARACTER, cell);
    std::wstring missing;
    for (const std::wstring& character : CharactersOf(text)) {
        if (!IsBlank(character) && DrawnText(font, character, ONE_CHARACTER, cell).pixels == box.pixels)
            missing += character;
    }
    return Utf8FromWide(missing);
}

bool ShowsWhole(HWND control, const RECT& area)
{
    const POINT corners[] = {{area.left, area.top},
                             {area.right - 1, area.top},
                             {area.left, area.bottom - 1},
                             {area.right - 1, area.bottom - 1}};
    for (const POINT& corner : corners) {
        if (!ShowsAt(control, corner))
            return false;
    }
    return true;
}

bool Near(const RECT& a, const RECT& b)
{
    return std::abs(a.left - b.left) <= EDGE_SLACK && std::abs(a.top - b.top) <= EDGE_SLACK &&
           std::abs(a.right - b.right) <= EDGE_SLACK && std::abs(a.bottom - b.bottom) <= EDGE_SLACK;
}

std::string Describe(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom) + ")";
}

// The picture's ink around where the text goes, against the text drawn here:
// with other glyphs, or cut off, it covers another rectangle. Relative to the
// control's text room.
void ExpectDrawnAsHere(const Picture& picture, HWND control, const LOGFONTW& font, std::wstring_view text,
                       const TextLayout& layout, const std::string& name)
{
    const SIZE size{layout.room.right - layout.room.left, layout.room.bottom - layout.room.top};
    const auto here = InkBox(DrawnText(font, text, layout.format, size), {0, 0, size.cx, size.cy}, WHITE);
    if (!here)
        return;
    RECT around = *here;
    ::OffsetRect(&around, layout.room.left, layout.room.top);
    ::InflateRect(&around, 2 * EDGE_SLACK, 2 * EDGE_SLACK);
    if (!ShowsWhole(control, around))
        return;
    const auto shown = InkBox(picture, around, MostCommonColor(picture, Intersection(around, picture)));
    ASSERT_TRUE(shown) << name << "no text drawn";
    RECT shownInRoom = *shown;
    ::OffsetRect(&shownInRoom, -layout.room.left, -layout.room.top);
    EXPECT_TRUE(Near(shownInRoom, *here))
        << name << "drawn over " << Describe(shownInRoom) << " of its room, where its font covers " << Describe(*here);
}

} // namespace

void ExpectTextInFont(const Picture& picture, HWND control, const LOGFONTW& font)
{
    const std::string utf8 = TextOf(control);
    const std::wstring text = WideFromUtf8(utf8);
    const std::string name = "control " + std::to_string(::GetDlgCtrlID(control)) + " \"" + utf8 + "\": ";
    const std::string missing = MissingGlyphs(font, text);
    EXPECT_TRUE(missing.empty()) << name << "its font has no glyph for \"" << missing << "\"";
    const auto layout = LayoutOf(control);
    if (!layout)
        return;
    const SIZE room{layout->room.right - layout->room.left, layout->room.bottom - layout->room.top};
    const SIZE needed = TextSize(font, text, layout->format, room.cx);
    EXPECT_TRUE(needed.cx <= room.cx && needed.cy <= room.cy)
        << name << "clipped: its text takes " << needed.cx << "x" << needed.cy << " pixels, the control has " << room.cx
        << "x" << room.cy;
    ExpectDrawnAsHere(picture, control, font, text, *layout, name);
}
