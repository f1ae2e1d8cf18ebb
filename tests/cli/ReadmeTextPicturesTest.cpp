// README.md's pictures of korvan-flash's bar and of its board of several
// gamepads are what the drawing code draws for fixed states: a README that
// shows anything else fails here, with the lines that belong in its place.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BoardLines.h"
#include "cli/ProgressBar.h"
#include "cli/UpdateMessages.h"
#include "platform/sys/Utf8Path.h"

namespace cli {
namespace {

// A terminal as wide as most start.
constexpr int COLUMNS = 80;

// A line as a terminal shows it: spaces at its end are not seen, and an
// editor may drop them from README.md.
std::string AsSeen(std::string line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The lines of the fenced block that follows the line `marker` in README.md;
// none when there is no such block.
std::vector<std::string> ReadmeBlock(std::string_view marker)
{
    std::ifstream readme(platform::sys::PathFromUtf8(KORVAN_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(readme) << "README.md";
    std::string line;
    while (std::getline(readme, line) && line != marker) {
    }
    std::vector<std::string> block;
    if (!std::getline(readme, line) || !line.starts_with("```"))
        return block;
    while (std::getline(readme, line) && line != "```")
        block.push_back(AsSeen(line));
    return block;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void ExpectReadmeShows(std::string_view marker, std::vector<std::string> drawn)
{
    for (std::string& line : drawn)
        line = AsSeen(line);
    EXPECT_EQ(ReadmeBlock(marker), drawn)
        << "README.md's block under " << marker << " is not what korvan-flash draws; it should read:\n"
        << Joined(drawn);
}

TEST(ReadmeTextPictures, TheBarIsWhatKorvanFlashDrawsWhileWriting)
{
    ExpectReadmeShows("<!-- korvan-flash's bar, drawn by tests/cli/ReadmeTextPicturesTest.cpp -->",
                      {BarLine("Writing", 47, "118.6 KiB/s  0:03 left", COLUMNS)});
}

TEST(ReadmeTextPictures, TheBoardIsWhatKorvanFlashDrawsForThreeGamepadsOneOfThemLost)
{
    update::UpdateReport lost;
    lost.outcome = update::UpdateOutcome::Failed;
    lost.problem = update::UpdateProblem::GamepadLost;
    lost.step = update::UpdateStep::Write;
    lost.flashOffset = 0x00A000;
    const std::vector<BoardRowText> rows = {
        BoardBar{"Writing", 63, "121.4 KiB/s  0:02 left"},
        BoardBar{"Verifying", 88, "41/64 regions  0:01 left"},
        MessageOf(lost),
    };
    ExpectReadmeShows("<!-- korvan-flash's board, drawn by tests/cli/ReadmeTextPicturesTest.cpp -->",
                      BoardLines({"/dev/hidraw3", "/dev/hidraw4", "/dev/hidraw5"}, rows, COLUMNS));
}

} // namespace
} // namespace cli
