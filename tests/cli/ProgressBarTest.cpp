/*
 * Tests the progress display at three levels. BarLine is checked as plain text for a given width,
 * ProgressBar by what it writes to a temporary file for each kind of screen, and the complete
 * update output by feeding it the reports of an update. The width comes from a function handed to
 * the bar, so no real terminal is needed, and the files are read back after drawing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CommandRunner.h"
#include "DrawnBars.h"
#include "SuccessfulUpdateReports.h"
#include "cli/ProgressBar.h"
#include "cli/UpdateOutput.h"
#include "platform/sys/OwnedFile.h"

namespace cli {
namespace {

const std::string DETAIL = "  123.4 KiB/s  0:03 left";

using File = platform::sys::OwnedFile;

TEST(ProgressBar, LineNeverReachesTheLastColumnOfAnyWidth)
{
    // Width 0 is included, where the line has to be empty. Without std::max the limit would be -1,
    // which turns into a huge unsigned number that any line would satisfy.
    for (int columns = 0; columns <= 200; ++columns) {
        const std::string line = BarLine("Writing", 42, DETAIL, columns);
        EXPECT_LE(line.size(), static_cast<std::size_t>(std::max(columns - 1, 0))) << columns << ": " << line;
    }
}

TEST(ProgressBar, WideTerminalShowsTheFullBarAndTheDetail)
{
    // The full bar has 30 cells, and 42% of 30 is 12.6, rounded down to 12 filled ones.
    EXPECT_EQ(BarLine("Writing", 42, DETAIL, 120),
              "  Writing   [" + std::string(12, '#') + std::string(18, '.') + "]  42%" + "  " + DETAIL);
}

TEST(ProgressBar, BarShrinksBeforeTheDetailGoes)
{
    const std::string line = BarLine("Writing", 50, DETAIL, 60);
    // The label and opening bracket take 13 characters, the bar 14, "]  50%  " 8 and the detail
    // 24, together 59, which leaves the last of the 60 columns free.
    EXPECT_EQ(line.size(), 59u);
    EXPECT_TRUE(line.ends_with("]  50%  " + DETAIL)) << line;
    EXPECT_EQ(line.find(']') - line.find('['), 15u) << "a bar of 14 characters: " << line;
}

TEST(ProgressBar, NarrowTerminalLosesTheDetailThenTheBar)
{
    // Without the detail there is room for 20 cells: 13 + 20 + 6 = 39 of 40 columns. At 20 columns
    // only the label and the percentage are left.
    const std::string withoutDetail = BarLine("Writing", 50, DETAIL, 40);
    EXPECT_EQ(withoutDetail, "  Writing   [" + std::string(10, '#') + std::string(10, '.') + "]  50%");
    EXPECT_EQ(BarLine("Writing", 50, DETAIL, 20), "Writing 50%");
}

// The closing bracket has to stay in the same column whatever the detail, or the bar would change
// its length during an update.
TEST(ProgressBar, BarsAreAsWideWhateverTheirDetailSays)
{
    for (const int columns : {50, 60, 80, 100, 120}) {
        SCOPED_TRACE(columns);
        const std::string bare = BarLine("Erasing", 10, "", columns);
        for (const char* detail : {"3/64 blocks", "3/64 blocks  0:15 left", "12345.6 KiB/s  12:34 left"}) {
            const std::string line = BarLine("Writing", 60, detail, columns);
            EXPECT_EQ(line.find(']'), bare.find(']')) << line;
        }
    }
}

// A carriage return only moves to the start of the line and erases nothing, so the end of a longer
// earlier line has to be covered with spaces, as many as the two lines differ in length.
TEST(ProgressBar, AConsoleWithoutEscapeSequencesGetsSpacesOverALongerLineDrawnBefore)
{
    const File out(std::tmpfile());
    ProgressBar bar(out.get(), Screen::CarriageOnly, [] { return 100; });
    bar.Show("Writing", 50, false, [] { return DETAIL; });
    bar.Show("Writing", 51, false, [] { return std::string(); });
    bar.End();
    const std::string shown = ReadBack(out.get());
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    const std::string first = BarLine("Writing", 50, DETAIL, 100);
    const std::string second = BarLine("Writing", 51, "", 100);
    EXPECT_EQ(shown, "\r" + first + "\r" + second + std::string(first.size() - second.size(), ' ') + "\n");
}

TEST(ProgressBar, DetailIsFormattedOnlyForABarDrawnOnATerminal)
{
    // The detail is passed as a function, and this counts how often the bar calls it.
    int formatted = 0;
    const auto detail = [&] {
        ++formatted;
        return DETAIL;
    };
    const File plain(std::tmpfile());
    ProgressBar lines(plain.get(), Screen::Lines, [] { return 80; });
    for (std::uint64_t percent = 0; percent <= 100; ++percent)
        lines.Show("Writing", percent, percent == 100, detail);
    EXPECT_EQ(formatted, 0);
    // All percentages from 0 to 100 were shown, yet 90 is followed directly by 100, so plain
    // output leaves out those in between.
    EXPECT_TRUE(ReadBack(plain.get()).ends_with("Writing 90%\nWriting 100%\n"));

    const File terminal(std::tmpfile());
    ProgressBar bar(terminal.get(), Screen::CursorMoves, [] { return 50; });
    for (std::uint64_t percent = 0; percent <= 100; ++percent)
        bar.Show("Writing", percent, percent == 100, detail);
    EXPECT_GT(formatted, 0);
    const std::string drawn = ReadBack(terminal.get());
    std::size_t start = 0;
    // Each drawing runs from a carriage return to the sequence that clears the rest of the line.
    // The text between them is end - start - 1 characters long and may fill 49 of the 50 columns.
    while ((start = drawn.find('\r', start)) != std::string::npos) {
        const std::size_t end = drawn.find("\x1b[K", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start - 1, 49u) << drawn.substr(start + 1, end - start - 1);
        start = end;
    }
}

TEST(ProgressBar, OneBarShowsTheWholeUpdateAndIsFullOnlyWhenItIsDone)
{
    const File out(std::tmpfile());
    const auto output = MakeUpdateOutput(OutputStyle::Human, Screen::CursorMoves, out.get(), out.get());
    ReportSuccessfulUpdate(*output, {4, 357, 2, 2});
    const std::string text = ReadBack(out.get());
    // Redrawing uses carriage returns, so the first newline is the one that ends the bar, and
    // everything after it has to be the outcome.
    const std::size_t barEnd = text.find('\n');
    EXPECT_EQ(text.substr(barEnd + 1), "Updated successfully. The gamepad restarts with its new firmware.\n")
        << "one bar, ended once, then the outcome";

    const std::vector<DrawnBar> bars = DrawnBars(text.substr(0, barEnd));
    ASSERT_FALSE(bars.empty());
    std::vector<std::string> labels;
    unsigned last = 0;
    for (const DrawnBar& bar : bars) {
        SCOPED_TRACE(bar.label + " " + std::to_string(bar.percent));
        EXPECT_GE(bar.percent, last);
        // Works both ways: 100% appears under no label but "Done", and "Done" appears with no
        // other percentage.
        EXPECT_EQ(bar.percent == 100, bar.label == "Done");
        last = bar.percent;
        // Repeated drawings of one label are merged, which leaves the order of the steps.
        // "Verifying" stays twice because "Saving" comes between.
        if (labels.empty() || labels.back() != bar.label)
            labels.push_back(bar.label);
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Erasing", "Writing", "Verifying", "Saving", "Verifying", "Ending", "Done"}));
}

TEST(ProgressBar, QuietOutputOnATerminalWritesNothing)
{
    const File out(std::tmpfile());
    // The same file serves as both streams, so the empty text at the end speaks for both.
    const auto output = MakeUpdateOutput(OutputStyle::Quiet, Screen::CursorMoves, out.get(), out.get());
    output->OnStep(update::UpdateStep::Write);
    output->OnErased(1, 2);
    for (std::uint32_t written = 0; written <= 1000; written += 100)
        output->OnProgress(written / 10, written, 1000);
    EXPECT_EQ(ReadBack(out.get()), "");
}

} // namespace
} // namespace cli
