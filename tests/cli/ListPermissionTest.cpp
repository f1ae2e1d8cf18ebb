/*
 * Lists an emulated gamepad that refuses to be opened, once as text and once as JSON. The text
 * form puts the state on standard output and the remedy on standard error, while the JSON form
 * carries both in its output and leaves standard error empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "CommandRunner.h"
#include "platform/hid/PermissionHint.h"

namespace cli {
namespace {

// list names the remedy for a gamepad it may not open, as update does.
TEST(ListCommand, NamesTheRemedyForAGamepadItMayNotOpen)
{
    const std::string hint = platform::hid::PermissionHint();
    const CommandRun human = RunKorvanFlash({"list", "--simulate=access=denied"});
    EXPECT_EQ(human.status, ExitStatus::Success);
    EXPECT_EQ(human.out, "emulated/korvan-gamepad  no permission to open it\n");
    EXPECT_EQ(human.err, "korvan-flash: " + hint + "\n");

    const CommandRun json = RunKorvanFlash({"list", "--simulate=access=denied", "--json"});
    EXPECT_EQ(json.status, ExitStatus::Success);
    EXPECT_NE(json.out.find("\"state\":\"no-permission\""), std::string::npos) << json.out;
    // The hint is searched for as it stands, which works as long as it holds no character that
    // JSON escapes, such as a quote.
    EXPECT_NE(json.out.find("\"hint\":\"" + hint + "\""), std::string::npos) << json.out;
    EXPECT_EQ(json.err, "");
}

} // namespace
} // namespace cli
