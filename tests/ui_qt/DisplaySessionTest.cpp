// Whether korvan-update may start Qt, asked before it does: Qt aborts the
// process where it finds no display.

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/qt/DisplaySession.h"

namespace {

using platform::ui::qt::MissingDisplay;

// Asks MissingDisplay with a made-up environment and argument list, so the answer does not depend
// on the variables of the machine that runs the tests. The lookup gives null for a variable that
// is not in the map, as getenv does. An empty result means Qt may start; otherwise the result is
// the message for the user.
std::optional<std::string> MissingWith(std::map<std::string, std::string> variables,
                                       std::vector<std::string_view> arguments = {})
{
    return MissingDisplay(
        [&](const char* name) -> const char* {
            const auto found = variables.find(name);
            return found == variables.end() ? nullptr : found->second.c_str();
        },
        arguments);
}

TEST(DisplaySession, WithoutADisplayOrANamedPlatformTheUserIsToldWhatToSet)
{
    const char* const told = "no display: set DISPLAY or WAYLAND_DISPLAY, or run it in a desktop session.";
    EXPECT_EQ(MissingWith({}), told);
    EXPECT_EQ(MissingWith({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}), told)
        << "empty is unset";
    // Arguments that name no platform change nothing: the message stays the same.
    EXPECT_EQ(MissingWith({}, {"--simulate", "-style", "fusion"}), told);
}

TEST(DisplaySession, ADisplayOrANamedPlatformLetsQtStart)
{
    EXPECT_FALSE(MissingWith({{"DISPLAY", ":0"}}));
    EXPECT_FALSE(MissingWith({{"WAYLAND_DISPLAY", "wayland-0"}}));
    EXPECT_FALSE(MissingWith({{"QT_QPA_PLATFORM", "offscreen"}}));
    // The -platform argument is enough by itself, with no variable set.
    EXPECT_FALSE(MissingWith({}, {"-platform", "offscreen"}));
}

} // namespace
