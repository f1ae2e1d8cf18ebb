/*
 * Checks the text of the packaged udev rule for the matches and the tag it must carry, and that
 * the permission hint mentions the rule's file name. The rule is read from the source tree, not
 * from an installed copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/hid/PermissionHint.h"
#include "platform/hid/linux/UdevRule.h"

namespace platform::hid::hidraw {
namespace {

std::string RuleText()
{
    std::ifstream file(std::filesystem::path(KORVAN_SOURCE_DIR) / "packaging/linux" / UDEV_RULE_NAME);
    std::ostringstream text;
    // A file that cannot be opened leaves the text empty, which the caller's first assertion
    // reports.
    text << file.rdbuf();
    return text.str();
}

TEST(UdevRule, TagsTheGamepadsHidrawNodeForTheSeatUserAndOpensItToNobodyElse)
{
    const std::string rule = RuleText();
    ASSERT_FALSE(rule.empty()) << "packaging/linux/" << UDEV_RULE_NAME << " is missing";
    EXPECT_NE(rule.find(R"(KERNEL=="hidraw*")"), std::string::npos);
    EXPECT_NE(rule.find(R"(ATTRS{idVendor}=="4e51")"), std::string::npos);
    EXPECT_NE(rule.find(R"(ATTRS{idProduct}=="0b73")"), std::string::npos);
    EXPECT_NE(rule.find(R"(TAG+="uaccess")"), std::string::npos);
    EXPECT_EQ(rule.find("MODE"), std::string::npos);
}

TEST(UdevRule, ThePermissionHintNamesIt)
{
    EXPECT_NE(PermissionHint().find(UDEV_RULE_NAME), std::string::npos);
}

} // namespace
} // namespace platform::hid::hidraw
