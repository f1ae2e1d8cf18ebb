/*
 * Checks how ReportFromHidrawRead turns the bytes of one read into a fixed-size report buffer.
 * Each case states where the received bytes must begin, and the test derives every other byte from
 * that. Without a descriptor, the number of bytes received decides between numbered and
 * unnumbered.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

#include "platform/hid/linux/HidrawInputReport.h"

namespace platform::hid::hidraw {
namespace {

// Bytes 1, 2, 3, ... as a read would hand them over.
std::vector<std::uint8_t> Received(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    // Counting from 1 keeps every received byte distinct from the zero padding; the longest case
    // ends at 65, so nothing wraps.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

struct ReadCase {
    const char* name;
    std::optional<bool> numbered; // what the descriptor says
    std::size_t received;
    std::uint8_t reportId; // byte 0 of the result
    std::size_t dataFrom;  // where the received bytes start in the result
};

const ReadCase READ_CASES[] = {
    {"unnumbered report of 64 data bytes", false, REPORT_BYTES - 1, 0, 1},
    {"short unnumbered report", false, 10, 0, 1},
    {"numbered report: ID and 64 data bytes", true, REPORT_BYTES, 1, 0},
    {"short numbered report", true, 10, 1, 0},
    {"without a descriptor, a read of 64 bytes is unnumbered", std::nullopt, REPORT_BYTES - 1, 0, 1},
    {"without a descriptor, a full read is numbered", std::nullopt, REPORT_BYTES, 1, 0},
};

TEST(HidrawInputReport, UnnumberedReportsGetReportIdZeroNumberedOnesStayAsRead)
{
    for (const ReadCase& c : READ_CASES) {
        SCOPED_TRACE(c.name);
        const auto received = Received(c.received);
        const ReportBuffer report = ReportFromHidrawRead(received, c.numbered);
        EXPECT_EQ(report[0], c.reportId);
        for (std::size_t i = 0; i < report.size(); ++i) {
            // For 10 unnumbered bytes, dataFrom is 1: result bytes 1 to 10 hold 1 to 10, while
            // byte 0 and bytes 11 to 64 must be 0.
            const bool carried = i >= c.dataFrom && i < c.dataFrom + c.received;
            EXPECT_EQ(report[i], carried ? received[i - c.dataFrom] : 0) << "byte " << i;
        }
    }
}

} // namespace
} // namespace platform::hid::hidraw
