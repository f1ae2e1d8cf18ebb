// Names given on the command line may hold any byte: in what korvan-flash
// says they never split a line or reach the terminal as control characters,
// and JSON keeps them exact.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "CommandRunner.h"
#include "TempFile.h"
#include "cli/OutputLines.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

// C0 but the line end, DEL, and C1 as UTF-8 writes it (0xC2 0x80 to 0xC2 0x9F).
bool HasControlCharacterBesidesLineEnds(const std::string& text)
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        const auto next = static_cast<unsigned char>(index + 1 < text.size() ? text[index + 1] : '\0');
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F))
            return true;
    }
    return false;
}

TEST(ShownText, WritesOutControlCharactersAndKeepsEverythingElse)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ok.dat\n", "ok.dat\\n"},
        {"a\tb\rc", "a\\tb\\rc"},
        {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
        {"固件 v2.dat", "固件 v2.dat"},
        // C1 characters: U+009B (CSI), U+009C (ST), U+009D (OSC), U+0080.
        {"\xC2\x9B"
         "2J\xC2\x9C\xC2\x9D\xC2\x80.dat",
         "\\xC2\\x9B"
         "2J\\xC2\\x9C\\xC2\\x9D\\xC2\\x80.dat"},
        // Beside them: U+00A0, U+00E9 and a lone 0xC2 at the end are kept.
        {"\xC2\xA0\xC3\xA9\xC2", "\xC2\xA0\xC3\xA9\xC2"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ShownText(text), shown);
}

TEST(ControlCharactersInNames, NeverReachTheTerminalAndJsonKeepsThemExact)
{
    const std::string name = "missing\n\x1b[2J\xC2\x9B"
                             "2Jfw.dat";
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
        EXPECT_NE(run.err.find("missing\\n\\x1B[2J\\xC2\\x9B"
                               "2Jfw.dat"),
                  std::string::npos)
            << run.err;
    }
    const CommandRun json = RunKorvanFlash({"update", name, "--simulate", "--json"});
    EXPECT_FALSE(HasControlCharacterBesidesLineEnds(json.out + json.err)) << json.out << json.err;
    EXPECT_NE((json.out + json.err).find("missing\\n\\u001b[2J\\u009b2Jfw.dat"), std::string::npos)
        << json.out << json.err;
}

} // namespace
} // namespace cli
