#pragma once
// What the tests of korvan-flash as a process share: the program, an image
// for the emulated gamepad, and the transcript --trace writes.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpawnedProgram.h"
#include "TempFile.h"
#include "update/SampleImage.h"

// A bound on every wait, so that a broken program fails the test instead of
// hanging it; never reached when all is well.
inline constexpr std::chrono::milliseconds PATIENCE{60'000};

// Emulated gamepad settings under which writing lasts long enough to be
// interrupted half-way: a 256 KiB image in chunks of 2 ms each.
inline constexpr char SLOW_WRITE[] = "--simulate=write-ms=2";

inline TempFile Sample(std::uint32_t imageBytes)
{
    return TempFile(update::MakeSampleImage({.imageBytes = imageBytes}));
}

inline TempFile LargeSample()
{
    return Sample(256 * 1024);
}

// korvan-flash updating a large image slowly with --trace, in a child process.
struct TracedSlowUpdate {
    // Started, and writing: a tenth of the update is done.
    ::testing::AssertionResult Writing()
    {
        if (!flash.StartFailure().empty())
            return ::testing::AssertionFailure() << flash.StartFailure();
        if (!flash.WaitForOutput("Writing 10%", PATIENCE))
            return ::testing::AssertionFailure() << flash.Wait(PATIENCE).err;
        return ::testing::AssertionSuccess();
    }

    const TempFile image = LargeSample();
    const FreeName transcript;
    SpawnedProgram flash{
        {KORVAN_FLASH, "update", image.Path().string(), SLOW_WRITE, "--trace", transcript.Path().string()}};
};

// A --trace transcript, one exchange side per line after its time stamp:
// "out  00 05 ..." for a command, " in  00 00 05 ..." for an answer.
class Transcript {
public:
    explicit Transcript(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        m_text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        std::istringstream lines(m_text);
        for (std::string line; std::getline(lines, line);)
            m_lines.push_back(line);
    }

    const std::string& Text() const { return m_text; }
    bool EndsWithAWholeLine() const { return !m_text.empty() && m_text.back() == '\n'; }
    std::size_t Commands() const { return Count("out"); }
    std::size_t Answers() const { return Count(" in"); }
    bool LastIsAnAnswer() const { return IsSide(LastLine(), " in"); }
    std::string LastLine() const { return m_lines.empty() ? std::string() : m_lines.back(); }

    // The command code of the last command sent.
    std::optional<std::uint16_t> LastCommand() const
    {
        for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
            if (!IsSide(*line, "out"))
                continue;
            std::istringstream bytes(line->substr(SIDE + 3));
            unsigned reportId = 0, marker = 0, low = 0, high = 0;
            if (bytes >> std::hex >> reportId >> marker >> low >> high)
                return static_cast<std::uint16_t>(low | high << 8);
            return std::nullopt;
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t SIDE = 12; // after "%11.6f "

    static bool IsSide(const std::string& line, std::string_view side)
    {
        return line.size() > SIDE && line.compare(SIDE, side.size(), side) == 0;
    }

    std::size_t Count(std::string_view side) const
    {
        std::size_t count = 0;
        for (const std::string& line : m_lines)
            count += IsSide(line, side) ? 1 : 0;
        return count;
    }

    std::string m_text;
    std::vector<std::string> m_lines;
};
