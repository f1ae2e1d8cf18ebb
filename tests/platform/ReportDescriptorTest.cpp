/*
 * Feeds hand-made HID report descriptors to ParseReportDescriptor and compares the layouts. Each
 * descriptor is joined from short runs of items, so a case shows just what sets it apart. Expected
 * lengths are in bytes, input before output, and include one byte for the report number even where
 * reports are unnumbered. Malformed descriptors must give no layout at all.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/hid/ReportDescriptor.h"

namespace platform::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Items shared by the descriptors below: a vendor collection's start and end,
// and a report's size and count.
const Bytes VENDOR_COLLECTION = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};
const Bytes END_COLLECTION = {0xC0};
// A report size of 8 bits and a report count of 0x40, which is 64.
const Bytes BYTES_64 = {0x75, 0x08, 0x95, 0x40};
// Input and output items take the size and count in force where they stand, so the same two bytes
// can describe 64 bytes in one case and 12 bits in another.
const Bytes INPUT = {0x81, 0x02};
const Bytes OUTPUT = {0x91, 0x02};

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct DescriptorCase {
    const char* name;
    Bytes descriptor;
    // Empty where the parser must refuse the descriptor.
    std::optional<ReportLayout> expected;
};

TEST(ReportDescriptor, TellsTheLongestReportEachWayAndWhetherReportsAreNumbered)
{
    // Bits are rounded up to whole bytes before the number's byte is added: 12 bits take 2 bytes
    // and give 3, 5 bits take 1 and give 2. A direction without reports gives 0, not 1. In the
    // push case, losing the pop would leave 64 reports of 1 bit, 8 bytes, and so 9 instead of 65.
    const DescriptorCase cases[] = {
        {"the gamepad's: 64 bytes each way, unnumbered",
         Joined({VENDOR_COLLECTION, BYTES_64, INPUT, OUTPUT, END_COLLECTION}), ReportLayout{{65, 65}, false}},
        {"numbered reports: the longest of each kind",
         Joined({VENDOR_COLLECTION,
                 {0x85, 0x01},
                 {0x75, 0x08, 0x95, 0x07},
                 INPUT,
                 {0x85, 0x02},
                 BYTES_64,
                 INPUT,
                 {0x75, 0x01, 0x95, 0x05},
                 OUTPUT,
                 END_COLLECTION}),
         ReportLayout{{65, 2}, true}},
        {"input only, counted in bits", Joined({VENDOR_COLLECTION, {0x75, 0x01, 0x95, 0x0C}, INPUT, END_COLLECTION}),
         ReportLayout{{3, 0}, false}},
        {"a pushed report size comes back with pop",
         Joined({VENDOR_COLLECTION, BYTES_64, {0xA4}, {0x75, 0x01}, {0xB4}, INPUT, OUTPUT, END_COLLECTION}),
         ReportLayout{{65, 65}, false}},
        {"a four-byte count and a long item skipped",
         Joined({VENDOR_COLLECTION,
                 {0x75, 0x08, 0x97, 0x40, 0x00, 0x00, 0x00},
                 {0xFE, 0x02, 0x10, 0xAA, 0xBB},
                 INPUT,
                 END_COLLECTION}),
         ReportLayout{{65, 0}, false}},
        {"an empty descriptor", {}, ReportLayout{{0, 0}, false}},
        {"ends inside an item", Joined({VENDOR_COLLECTION, {0x26, 0xFF}}), std::nullopt},
        {"ends inside a long item", {0xFE, 0x05, 0x10, 0x01}, std::nullopt},
        {"pops what was never pushed", Joined({VENDOR_COLLECTION, {0xB4}}), std::nullopt},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReportLayout> layout = ParseReportDescriptor(c.descriptor);
        // Must end the test on a mismatch: the checks below read the expected layout whenever the
        // parser gave one.
        ASSERT_EQ(layout.has_value(), c.expected.has_value());
        if (layout) {
            EXPECT_EQ(layout->lengths, c.expected->lengths);
            EXPECT_EQ(layout->numbered, c.expected->numbered);
        }
    }
}

} // namespace
} // namespace platform::hid
