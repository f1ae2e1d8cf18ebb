#include "PictureChecks.h"

#include <gtest/gtest.h>

#include <string>

#include "DesktopWindows.h"
#include "PictureInk.h"
#include "TextChecks.h"

namespace {

// Text is drawn when this many pixels of its area stand out from the area's
// own background: a few letters' worth. An area that stands out everywhere
// is no text either.
constexpr int LEAST_INK_PIXELS = 8;
constexpr double MOST_INK_SHARE = 0.6;
// A drawn window's outermost pixel lines differ from what lies beside them
// almost everywhere; the share allows for a few pixels of equal colour.
constexpr double LEAST_EDGE_SHARE = 0.9;

bool IsTextControl(HWND control)
{
    const std::string className = ClassOf(control);
    if (className == "Button")
        return true;
    if (className != "Static")
        return false;
    const LONG type = ::GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
}

// Where the control's text goes on the screen. A push button centres one
// line: its middle keeps clear of the frame and the focus mark.
RECT TextArea(HWND control)
{
    RECT area{};
    ::GetWindowRect(control, &area);
    if (IsPushButton(control)) {
        const LONG width = area.right - area.left;
        const LONG height = area.bottom - area.top;
        ::InflateRect(&area, -width / 5, -height / 3);
    }
    return area;
}

// Compares the window's outermost pixel line along one edge with the line
// beside it outside, where the window shows.
struct Edge {
    const char* name;
    POINT first; // the first inside point
    POINT step;  // along the edge
    POINT out;   // from an inside point to its outside neighbour
    LONG length;
};

void ExpectEdgeDrawn(const Picture& picture, HWND window, const Edge& edge)
{
    int compared = 0;
    int differing = 0;
    for (LONG i = 0; i < edge.length; ++i) {
        const POINT inside{edge.first.x + i * edge.step.x, edge.first.y + i * edge.step.y};
        const POINT outside{inside.x + edge.out.x, inside.y + edge.out.y};
        if (!picture.Contains(inside.x, inside.y) || !picture.Contains(outside.x, outside.y) ||
            !ShowsAt(window, inside))
            continue;
        ++compared;
        if (picture.At(inside.x, inside.y) != picture.At(outside.x, outside.y))
            ++differing;
    }
    EXPECT_GE(differing, LEAST_EDGE_SHARE * compared)
        << "the window's " << edge.name << " edge is not where the window is: " << differing << " of " << compared
        << " pixels differ from their outside neighbours";
}

void ExpectTextDrawn(const Picture& picture, HWND control, const std::optional<LOGFONTW>& font)
{
    const RECT area = TextArea(control);
    const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    if (!ShowsAt(control, middle))
        return;
    const Ink ink = InkIn(picture, area);
    const std::string text = TextOf(control);
    EXPECT_GE(ink.pixels, LEAST_INK_PIXELS)
        << "control " << ::GetDlgCtrlID(control) << " \"" << text << "\": no text drawn";
    EXPECT_LE(ink.pixels, MOST_INK_SHARE * ink.area)
        << "control " << ::GetDlgCtrlID(control) << " \"" << text << "\": filled, not written";
    if (font)
        ExpectTextInFont(picture, control, *font);
}

} // namespace

void ExpectPictureShowsWindow(const Picture& picture, HWND window, const std::optional<LOGFONTW>& font)
{
    RECT frame{};
    ASSERT_TRUE(::GetWindowRect(window, &frame));
    ASSERT_TRUE(picture.Contains(frame.left, frame.top) && picture.Contains(frame.right - 1, frame.bottom - 1))
        << "the window lies outside the picture";
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    const Edge edges[] = {
        {"top", {frame.left, frame.top}, {1, 0}, {0, -1}, width},
        {"bottom", {frame.left, frame.bottom - 1}, {1, 0}, {0, 1}, width},
        {"left", {frame.left, frame.top}, {0, 1}, {-1, 0}, height},
        {"right", {frame.right - 1, frame.top}, {0, 1}, {1, 0}, height},
    };
    for (const Edge& edge : edges)
        ExpectEdgeDrawn(picture, window, edge);
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child) && IsTextControl(child) && !TextOf(child).empty())
            ExpectTextDrawn(picture, child, font);
    }
}
