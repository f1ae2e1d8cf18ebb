// What korvan-webhid-rig takes on its command line, and its policy for Chromium.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ChromiumPolicy.h"
#include "RigOptions.h"

namespace {

// Lets a test write its arguments as a braced list; the vector lives until the parse has returned.
RigOptionsParse Parse(std::vector<const char*> arguments)
{
    return ParseRigOptions(arguments);
}

// The first "--" ends the rig's own options. What follows belongs to the command untouched, even
// another "--".
TEST(RigOptions, TakesTheOriginSettingsControlSocketAndTheCommandAfterTheSeparator)
{
    const RigOptionsParse parsed = Parse({"--origin=http://127.0.0.1:8080", "--simulate=model=0x1C42,drop=write@3",
                                          "--control=/tmp/rig.socket", "--", "chromium", "--headless=new", "--"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->origin, "http://127.0.0.1:8080");
    EXPECT_EQ(parsed.options->gamepad.model, 0x1C42);
    // The one drop=write@3 in the settings makes one fault.
    ASSERT_EQ(parsed.options->gamepad.faults.size(), 1u);
    EXPECT_EQ(parsed.options->control, "/tmp/rig.socket");
    EXPECT_EQ(parsed.options->command, (std::vector<std::string>{"chromium", "--headless=new", "--"}));
}

// Leaving out --simulate and --control is no error: the settings compare equal to a default-made
// object and the socket path stays empty.
TEST(RigOptions, WithoutSettingsTheGamepadHasTheDefaults)
{
    const RigOptionsParse parsed = Parse({"--origin=https://localhost", "--", "true"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->gamepad, emulator::EmulatorSettings{});
    EXPECT_EQ(parsed.options->control, "");
}

// A command line that must be refused, with the words its error must contain.
struct Refusal {
    const char* name;
    std::vector<const char*> arguments;
    const char* error; // a part of it
};

// Its name in the case's own name.
void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RigOptionsRefusal : public testing::TestWithParam<Refusal> {};

// The options must be unset as well as the error set, since callers tell success by the options.
TEST_P(RigOptionsRefusal, SaysWhatIsWrong)
{
    const RigOptionsParse parsed = Parse(GetParam().arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. "AValueApart" shows that a value is taken after "=" and not from the next argument.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RigOptionsRefusal,
    testing::Values(
        Refusal{"NoSeparator", {"--origin=http://127.0.0.1:1"}, "no command to run"},
        Refusal{"NothingAfterTheSeparator", {"--origin=http://127.0.0.1:1", "--"}, "no command to run"},
        Refusal{"NoOrigin", {"--", "true"}, "--origin must be a web origin"},
        Refusal{"AnOriginWithAPath",
                {"--origin=http://127.0.0.1:1/harness", "--", "true"},
                "--origin must be a web origin"},
        Refusal{"AnOriginWithAQuote", {"--origin=http://a\"b", "--", "true"}, "--origin must be a web origin"},
        Refusal{"TwoGamepads", {"--origin=http://127.0.0.1:1", "--simulate=count=2", "--", "true"}, "--simulate: "},
        Refusal{"AnUnknownOption", {"--origin=http://127.0.0.1:1", "--gamepad=x", "--", "true"}, "unknown option"},
        Refusal{"AValueApart", {"--origin", "http://127.0.0.1:1", "--", "true"}, "unknown option"}),
    [](const testing::TestParamInfo<Refusal>& refusal) { return refusal.param.name; });

// Compared as exact text, down to the closing newline. The ids are decimal because JSON has no
// hexadecimal numbers: 20049 is 0x4E51 and 2931 is 0x0B73, the ids the emulated gamepad shows in
// its uevent.
TEST(ChromiumPolicy, GrantsTheGamepadsIdsToTheOrigin)
{
    EXPECT_EQ(WebHidPolicy("http://127.0.0.1:8080"),
              R"({"WebHidAllowDevicesForUrls": [{"devices": [{"vendor_id": 20049, "product_id": 2931}], )"
              R"("urls": ["http://127.0.0.1:8080"]}]})"
              "\n");
}

} // namespace
