/*
 * Runs a table of property strings through ParseHidIdProperty and compares each result with the
 * expected IDs or nullopt. The accepted strings have three colon-separated fields, with the vendor
 * in the second and the product in the third, both hexadecimal in either case. A missing, extra or
 * empty field, a sign, a 0x prefix or a trailing space refuses the whole string.
 */
#include <gtest/gtest.h>

#include "platform/hid/linux/HidIdProperty.h"

namespace platform::hid::hidraw {
namespace {

struct HidIdCase {
    const char* value;
    std::optional<DeviceIds> expected;
};

const HidIdCase HID_ID_CASES[] = {
    {"0003:00004E51:00000B73", DeviceIds{0x4E51, 0x0B73}},
    {"0003:00004e51:00000b73", DeviceIds{0x4E51, 0x0B73}},
    {"0005:0000046D:0000B023", DeviceIds{0x046D, 0xB023}}, // Bluetooth
    {"0003:0000FFFF:00000000", DeviceIds{0xFFFF, 0x0000}},
    {"0003:00014E51:00000B73", std::nullopt}, // vendor beyond 16 bits
    {"0003:00004E51:00010B73", std::nullopt}, // product beyond 16 bits
    {"0003:00004E51", std::nullopt},
    {"0003:00004E51:00000B73:0001", std::nullopt},
    {"0003:00004E51:", std::nullopt},
    {"0003::00000B73", std::nullopt},
    {"0003:0x4E51:00000B73", std::nullopt},
    {"0003:00004E51:00000B73 ", std::nullopt},
    {"0003:-0004E51:00000B73", std::nullopt},
    {"", std::nullopt},
};

TEST(HidIdProperty, ParsesTheKernelsFormatAndNothingElse)
{
    for (const HidIdCase& c : HID_ID_CASES) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ParseHidIdProperty(c.value), c.expected);
    }
}

} // namespace
} // namespace platform::hid::hidraw
