// The resource script windres compiles into korvan-update.exe,
// res/korvan-update-dialog.rc, and how template 102 makes it: exact lines,
// since windres reads them as they are.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ResourceScript.h"
#include "SourceFile.h"
#include "TextLines.h"
#include "res/DialogTemplate.h"

namespace {

// A file that cannot be opened fails the calling test inside SourceFileBytes, without ending it,
// and comes back here as no text.
std::string UpdateDialogScript()
{
    return SourceFileBytes("res/korvan-update-dialog.rc");
}

} // namespace

// On a change of the template the test shows the script to write instead.
TEST(ResourceScript, TheProgramsScriptIsTheOneTemplate102Makes)
{
    // Compared byte for byte, as the file is read in binary: a changed line ending or a missing
    // last newline fails too.
    EXPECT_EQ(UpdateDialogScript(), res::ResourceScript(res::UpdateDialogTemplate()));
}

TEST(ResourceScript, TheScriptIsUtf8AndKnowsTheWindowsStyleNames)
{
    const auto lines = LinesOf(UpdateDialogScript());
    // ASSERT, not EXPECT: with fewer than three lines the indexing below would run past the end.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "#pragma code_page(65001)");
    EXPECT_EQ(lines[2], "#include <windows.h>");
}

TEST(ResourceScript, Dialog102HasTheTemplatesSizeStylesAndFont)
{
    const std::string script = UpdateDialogScript();
    // The leading newline ties 102 to the start of a line, so an ID such as 1102 does not match.
    // The literals join into one search text, so the five lines must follow each other directly.
    EXPECT_NE(script.find("\n102 DIALOGEX 0, 0, 273, 159\n"
                          "STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU\n"
                          "EXSTYLE WS_EX_APPWINDOW\n"
                          "FONT 9, \"宋体\", 0, 0, 0x1\n"
                          "BEGIN\n"),
              std::string::npos)
        << script;
}

TEST(ResourceScript, TheControlsFollowInTemplateOrderWithClassStylesPlaceAndText)
{
    const std::string script = UpdateDialogScript();
    // Running from BEGIN to END, the text leaves no room for a further control or another order.
    // The doubled backslashes stand for the escapes \r\n as the script spells them, not for line
    // breaks in it.
    const std::string controls =
        "BEGIN\n"
        "    CONTROL \"\", 1003, \"msctls_progress32\", WS_CHILD | WS_VISIBLE | WS_BORDER, 7, 7, 259, 14\n"
        "    CONTROL \"USB_Update\", 1009, \"Button\", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 128, "
        "259, 23\n"
        "    CONTROL \"Updated successful!\", -1, \"Static\", SS_CENTER | WS_CHILD | NOT WS_VISIBLE | WS_GROUP, 79, "
        "114, 85, 12\n"
        "    CONTROL \"1. 手柄关机状态下按住 LB + RB 插入 USB，第一个配置灯闪烁。\\r\\n\\r\\n2. 插入 USB 线。\\r\\n\\r\\n3. "
        "点击升级按钮升级。\", 1016, \"Static\", SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, 7, 23, 259, 82\n"
        "END\n";
    EXPECT_NE(script.find(controls), std::string::npos) << script;
}

TEST(ResourceScript, MinimizeAndMaximizeBoxesOfATemplateBecomeStyles)
{
    platform::ui::DialogTemplate dialog = res::UpdateDialogTemplate();
    dialog.minimizeBox = true;
    dialog.maximizeBox = true;
    // The closing newline makes these two the last styles of their line, in this order.
    EXPECT_NE(res::ResourceScript(dialog).find("| WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX\n"), std::string::npos);
}

TEST(ResourceScript, LiteralsDoubleQuotesAndEscapeBackslashesAndLineBreaks)
{
    EXPECT_EQ(res::ResourceStringLiteral(""), "\"\"");
    EXPECT_EQ(res::ResourceStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(res::ResourceStringLiteral("C:\\firmware"), "\"C:\\\\firmware\"");
    // Four bytes, with a real carriage return and line feed, become six characters between the
    // quotes.
    EXPECT_EQ(res::ResourceStringLiteral("a\r\nb"), "\"a\\r\\nb\"");
    EXPECT_EQ(res::ResourceStringLiteral("升级"), "\"升级\"");
}
