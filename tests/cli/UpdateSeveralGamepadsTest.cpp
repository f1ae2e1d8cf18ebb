#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "CommandRunner.h"
#include "DrawnBars.h"
#include "EmulatedBus.h"
#include "FlashUpdateRun.h"
#include "ShippedImage.h"
#include "SuccessfulUpdateReports.h"
#include "TempFile.h"
#include "TextContains.h"
#include "cli/GamepadsOutput.h"

namespace cli {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Tells a single gamepad's output and a row of the board the same reports,
// and calls `stepStarted` once both have heard of a step.
class SideBySide final : public update::UpdateObserver {
public:
    SideBySide(update::UpdateObserver& single, update::UpdateObserver& row, std::function<void()> stepStarted)
        : m_single(single), m_row(row), m_stepStarted(std::move(stepStarted))
    {
    }

    void OnStep(update::UpdateStep step) override
    {
        m_single.OnStep(step);
        m_row.OnStep(step);
        m_stepStarted();
    }
    void OnPlanned(const update::UpdatePlan& plan) override
    {
        Both([&](update::UpdateObserver& o) { o.OnPlanned(plan); });
    }
    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        Both([&](update::UpdateObserver& o) { o.OnErased(done, count); });
    }
    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        Both([&](update::UpdateObserver& o) { o.OnProgress(position, written, total); });
    }
    void OnVerified(std::uint32_t offset, std::uint32_t done, std::uint32_t count) override
    {
        Both([&](update::UpdateObserver& o) { o.OnVerified(offset, done, count); });
    }
    void OnFinished(const update::UpdateReport& report) override
    {
        Both([&](update::UpdateObserver& o) { o.OnFinished(report); });
    }

private:
    void Both(const std::function<void(update::UpdateObserver&)>& report)
    {
        report(m_single);
        report(m_row);
    }

    update::UpdateObserver& m_single;
    update::UpdateObserver& m_row;
    std::function<void()> m_stepStarted;
};

// Not a sample: the bus stands in for real gamepads.
const std::vector<std::uint8_t>& Image()
{
    static const auto bytes = ShippedImage(12 * 1024);
    return bytes;
}

TEST(UpdateSeveralGamepads, AGamepadFailingMidWriteLeavesTheOthersUpdated)
{
    EmulatedBus bus("count=4,mute=write@50@2");
    TempFile image(Image());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all"}, {}, &bus.backend);

    EXPECT_EQ(run.status, ExitStatus::DeviceFailed);
    for (std::size_t index : {0u, 2u, 3u}) {
        SCOPED_TRACE(index);
        ExpectFlashHoldsImage(*bus.gamepads[index], Image());
    }
    EXPECT_EQ(bus.gamepads[1]->FramesReceived(update::CMD_END_UPDATE), 0u);
    EXPECT_TRUE(Contains(run.out, "emulated/korvan-gamepad-2: The gamepad stopped answering while writing the chunk "
                                  "at flash offset 0x0008CE (chunk 50)"));
    for (const char* path : {"emulated/korvan-gamepad:", "emulated/korvan-gamepad-3:", "emulated/korvan-gamepad-4:"})
        EXPECT_TRUE(Contains(run.out, std::string(path) + " Updated successfully.")) << path;
    EXPECT_TRUE(Contains(run.out, "3 of 4 gamepads updated."));
    EXPECT_TRUE(Contains(run.err, "korvan-flash: emulated/korvan-gamepad-2: The gamepad stopped answering"));
}

TEST(UpdateSeveralGamepads, TheExitStatusIsTheWorstOutcome)
{
    struct Case {
        const char* settings;
        ExitStatus status;
    };
    const Case cases[] = {
        {"count=3", ExitStatus::Success},
        {"count=3,access=denied@3", ExitStatus::NoPermission},
        {"count=3,model=0x1111@2", ExitStatus::NoGamepad},
        {"count=3,access=denied@3,mute=crc@1@1", ExitStatus::DeviceFailed},
        {"count=2,start=64K@2", ExitStatus::FileRefused}, // the image lies within what gamepad 2 keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        EmulatedBus bus(c.settings);
        TempFile image(Image());
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all", "--quiet"}, {}, &bus.backend);
        EXPECT_EQ(run.status, c.status) << run.err;
    }
}

TEST(UpdateSeveralGamepads, AllWithNoGamepadConnectedIsNoGamepad)
{
    platform::hid::emulated::EmulatedHidBackend empty;
    TempFile image(Image());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all"}, {}, &empty);
    EXPECT_EQ(run.status, ExitStatus::NoGamepad);
    EXPECT_TRUE(Contains(run.err, "No gamepad in update mode found.")) << run.err;
}

TEST(UpdateSeveralGamepads, CountWaitsForThatManyAndRefusesFewer)
{
    TempFile image(Image());
    const CommandRun waited = RunKorvanFlash(
        {"update", image.Path().string(), "--all", "--count=2", "--wait=30", "--simulate=count=2,plug-after-ms=300@2"});
    EXPECT_EQ(waited.status, ExitStatus::Success) << waited.err;
    EXPECT_TRUE(Contains(waited.out, "Waiting for 2 gamepads in update mode..."));
    EXPECT_TRUE(Contains(waited.out, "2 of 2 gamepads updated."));

    EmulatedBus two("count=2");
    const CommandRun fewer = RunKorvanFlash({"update", image.Path().string(), "--all", "--count=3"}, {}, &two.backend);
    EXPECT_EQ(fewer.status, ExitStatus::NoGamepad);
    EXPECT_TRUE(Contains(fewer.err, "Found 2 of the 3 gamepads expected (--count); none was updated."));
    EXPECT_EQ(two.gamepads[0]->FramesReceived(update::CMD_DEVICE_INFO), 0u) << "no gamepad is touched";
}

TEST(UpdateSeveralGamepads, DevicesGivenOneByOneAreUpdatedAndAMissingOneReported)
{
    EmulatedBus bus("count=2");
    TempFile image(Image());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--device", "emulated/korvan-gamepad-2",
                                           "--device", "emulated/nothing-here", "--device", "emulated/korvan-gamepad"},
                                          {}, &bus.backend);
    EXPECT_EQ(run.status, ExitStatus::NoGamepad);
    ExpectFlashHoldsImage(*bus.gamepads[0], Image());
    ExpectFlashHoldsImage(*bus.gamepads[1], Image());
    EXPECT_TRUE(Contains(run.out, "emulated/nothing-here: No device at emulated/nothing-here."));
    EXPECT_TRUE(Contains(run.out, "2 of 3 gamepads updated."));
}

TEST(UpdateSeveralGamepads, OneGamepadNamedTwiceUnderAnyNameIsAUsageError)
{
    EmulatedBus bus("count=2");
    TempFile image(Image());
    TempFile device({});
    const std::filesystem::path folder = device.Path().parent_path();
    const std::string dotted = (folder / ".." / folder.filename() / device.Path().filename()).string();
    const struct {
        std::string first;
        std::string second;
    } cases[] = {
        {"emulated/korvan-gamepad", "emulated/korvan-gamepad"},
        {device.Path().string(), dotted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--device", c.first, "--device",
                                               "emulated/korvan-gamepad-2", "--device", c.second},
                                              {}, &bus.backend);
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_EQ(run.err, "korvan-flash: --device " + c.second + " names the same gamepad as --device " + c.first +
                               ".\nRun 'korvan-flash update --help' for usage.\n");
        EXPECT_EQ(bus.gamepads[1]->FramesReceived(update::CMD_FLASH_LAYOUT), 0u) << "nothing was sent";
    }
}

TEST(UpdateSeveralGamepads, EachLineOfTheirTranscriptNamesItsGamepad)
{
    EmulatedBus bus("count=2");
    TempFile image(Image());
    TempFile trace({});
    const CommandRun run =
        RunKorvanFlash({"update", image.Path().string(), "--all", "--trace", trace.Path().string()}, {}, &bus.backend);
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    std::ifstream transcript(trace.Path());
    std::size_t reports[2] = {0, 0};
    for (std::string line; std::getline(transcript, line);) {
        SCOPED_TRACE(line);
        const bool second = Contains(line, " emulated/korvan-gamepad-2: ");
        const bool first = Contains(line, " emulated/korvan-gamepad: ");
        const bool report = Contains(line, ": out  ") || Contains(line, ":  in  ");
        EXPECT_TRUE(first || second || Contains(line, " open ")) << "a line of no gamepad";
        if (report)
            ++reports[second ? 1 : 0];
    }
    EXPECT_GT(reports[0], 100u);
    EXPECT_GT(reports[1], 100u);
}

TEST(UpdateSeveralGamepads, JsonEventsNameTheirGamepadAndEndInASummary)
{
    EmulatedBus bus("count=2,mute=write@3@2");
    TempFile image(Image());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all", "--json"}, {}, &bus.backend);
    EXPECT_EQ(run.status, ExitStatus::DeviceFailed);
    EXPECT_EQ(Occurrences(run.out, "\"event\":\"finished\",\"device\":\"emulated/korvan-gamepad\""), 1u);
    EXPECT_EQ(Occurrences(run.out, "\"event\":\"finished\",\"device\":\"emulated/korvan-gamepad-2\""), 1u);
    EXPECT_TRUE(
        Contains(run.out, "{\"schema\":1,\"event\":\"summary\",\"gamepads\":2,\"updated\":1,\"exitStatus\":1,"));
}

TEST(UpdateSeveralGamepads, EachRowOfTheBoardShowsTheBarOfASingleGamepad)
{
    const platform::sys::OwnedFile single(std::tmpfile());
    const platform::sys::OwnedFile board(std::tmpfile());
    const auto output = MakeUpdateOutput(OutputStyle::Human, true, single.get(), single.get());
    const auto rows = MakeGamepadsOutput(OutputStyle::Human, true, board.get(), board.get(), {"emulated/pad"});
    std::vector<DrawnBar> shown;
    SideBySide both(*output, rows->Of(0), [&] {
        const std::vector<DrawnBar> alone = DrawnBars(ReadBack(single.get()));
        const std::vector<DrawnBar> inRow = DrawnBars(ReadBack(board.get()));
        if (alone.empty() && inRow.empty())
            return; // the plan is not known yet: no bar
        ASSERT_FALSE(alone.empty());
        ASSERT_FALSE(inRow.empty());
        EXPECT_EQ(inRow.back(), alone.back());
        shown.push_back(alone.back());
    });
    ReportSuccessfulUpdate(both, {4, 357, 2, 2});
    EXPECT_EQ(shown.size(), 6u) << "erase, write, verify-body, save-head, verify-head, end";
}

} // namespace
} // namespace cli
