/*
 * Walks a HID report descriptor item by item and adds up, per report ID, the bits its Input and
 * Output items declare. Global items only change a running state, which a main item reads when it
 * comes up, so the items must be taken in order. The sums are then reduced to the longest report
 * of each direction.
 */
#include "platform/hid/ReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::hid {

namespace {

// Item types and the tags that size reports.
constexpr std::uint8_t MAIN = 0;
constexpr std::uint8_t GLOBAL = 1;
constexpr std::uint8_t INPUT = 0x8;
constexpr std::uint8_t OUTPUT = 0x9;
constexpr std::uint8_t REPORT_SIZE = 0x7;
constexpr std::uint8_t REPORT_ID = 0x8;
constexpr std::uint8_t REPORT_COUNT = 0x9;
constexpr std::uint8_t PUSH = 0xA;
constexpr std::uint8_t POP = 0xB;
constexpr std::uint8_t LONG_ITEM = 0xFE;

// The global items that size a main item; Push and Pop save and restore them.
struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

struct ReportBits {
    std::uint64_t input = 0;
    std::uint64_t output = 0;
};

// The caller passes at most four bytes, so the shift stays below 32. 0x34 0x12 gives 0x1234, and
// an item without data gives 0.
std::uint32_t LittleEndian(std::span<const std::uint8_t> data)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return value;
}

// Rounds up to whole bytes and adds one for the report ID: 504 bits give 63 + 1 = 64. A direction
// without data stays 0 instead of counting a lone ID byte.
std::uint32_t BytesWithId(std::uint64_t bits)
{
    return bits == 0 ? 0 : static_cast<std::uint32_t>((bits + 7) / 8 + 1);
}

} // namespace

std::optional<ReportLayout> ParseReportDescriptor(std::span<const std::uint8_t> descriptor)
{
    Globals globals;
    std::vector<Globals> pushed;
    std::map<std::uint32_t, ReportBits> reports; // by report ID
    bool numbered = false;
    std::size_t at = 0;
    while (at < descriptor.size()) {
        const std::uint8_t prefix = descriptor[at];
        if (prefix == LONG_ITEM) {
            // Its data size, its tag, then the data; no long item sizes reports.
            if (at + 2 >= descriptor.size() || at + 3 + descriptor[at + 1] > descriptor.size())
                return std::nullopt;
            at += 3 + descriptor[at + 1];
            continue;
        }
        // Size code 3 stands for four data bytes. The bytes 0x75 0x08 read as size 1, type 1
        // (GLOBAL), tag 7 (REPORT_SIZE), value 8.
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (at + 1 + size > descriptor.size())
            return std::nullopt;
        const std::uint32_t value = LittleEndian(descriptor.subspan(at + 1, size));
        const std::uint8_t type = (prefix >> 2) & 0x03;
        const std::uint8_t tag = prefix >> 4;
        at += 1 + size;
        if (type == MAIN && (tag == INPUT || tag == OUTPUT)) {
            // Widened before multiplying, as the product of two 32-bit values may not fit in 32
            // bits.
            const std::uint64_t bits = std::uint64_t{globals.reportSize} * globals.reportCount;
            // Items of one ID add up, even with others between them; unnumbered reports gather
            // under ID 0.
            ReportBits& report = reports[globals.reportId];
            (tag == INPUT ? report.input : report.output) += bits;
        } else if (type == GLOBAL) {
            switch (tag) {
            case REPORT_SIZE:
                globals.reportSize = value;
                break;
            case REPORT_COUNT:
                globals.reportCount = value;
                break;
            case REPORT_ID:
                globals.reportId = value;
                numbered = true;
                break;
            case PUSH:
                pushed.push_back(globals);
                break;
            case POP:
                if (pushed.empty())
                    return std::nullopt;
                globals = pushed.back();
                pushed.pop_back();
                break;
            default:
                break;
            }
        }
    }
    ReportLayout layout;
    layout.numbered = numbered;
    for (const auto& [id, bits] : reports) {
        layout.lengths.input = std::max(layout.lengths.input, BytesWithId(bits.input));
        layout.lengths.output = std::max(layout.lengths.output, BytesWithId(bits.output));
    }
    return layout;
}

} // namespace platform::hid
