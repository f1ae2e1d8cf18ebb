// Names given on the command line may hold any byte: in what korvan-flash
// says they never split a line or reach the terminal as control characters,
// and JSON keeps them exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CommandRunner.h"
#include "TempFile.h"
#include "cli/OutputLines.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

bool HasControlCharacterBesidesLineEnds(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\n') || byte == 0x7F;
    });
}

TEST(ShownText, WritesOutControlCharactersAndKeepsEverythingElse)
{
    EXPECT_EQ(ShownText("ok.dat\n"), "ok.dat\\n");
    EXPECT_EQ(ShownText("a\tb\rc"), "a\\tb\\rc");
    EXPECT_EQ(ShownText("\x1b[31mred\x7f"), "\\x1B[31mred\\x7F");
    EXPECT_EQ(ShownText("固件 v2.dat"), "固件 v2.dat");
}

TEST(ControlCharactersInNames, NeverReachTheTerminalAndJsonKeepsThemExact)
{
    const std::string name = "missing\n\x1b[2Jfw.dat";
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    const std::string imagePath = image.Path().string();
    const std::vector<std::string> cases[] = {
        {"update", name, "--simulate"},
        {"info", name},
        {"update", imagePath, "--simulate", "--trace", "/nonexistent/" + name},
        {"update", imagePath, "--device", name, "--device", name},
        {"sample", "/nonexistent/" + name},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const CommandRun run = RunKorvanFlash(arguments);
        EXPECT_FALSE(HasControlCharacterBesidesLineEnds(run.out + run.err)) << run.out << run.err;
        EXPECT_NE(run.err.find("missing\\n\\x1B[2Jfw.dat"), std::string::npos) << run.err;
    }
    const CommandRun json = RunKorvanFlash({"update", name, "--simulate", "--json"});
    EXPECT_NE((json.out + json.err).find("missing\\n\\u001b[2Jfw.dat"), std::string::npos) << json.out << json.err;
}

} // namespace
} // namespace cli
