/*
 * Checks updating several gamepads in one run, at two levels. Some tests run the whole command
 * against emulated gamepads, then look at the exit status, the printed text, the flash and the
 * frames received. Others hand made-up reports straight to the board, the output with a row per
 * gamepad, let it draw into temporary files or a pseudo-terminal, and read the bytes back. The
 * helpers cut those bytes into rows or bars that can be compared. Emulator settings number
 * gamepads from 1 while the bus's list starts at 0, so "@2" is gamepads[1].
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ColumnsVariable.h"
#include "CommandRunner.h"
#include "DrawnBars.h"
#include "EmulatedBus.h"
#include "FlashUpdateRun.h"
#include "ShippedImage.h"
#include "SuccessfulUpdateReports.h"
#include "TempFile.h"
#include "TextContains.h"
#include "cli/BoardLines.h"
#include "cli/GamepadsOutput.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#endif

namespace cli {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search goes on one character past the last match, so overlapping matches count: "aa" is
    // in "aaa" twice. Searching from the match itself would find it for ever.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Tells a single gamepad's output and a row of the board the same reports.
class SideBySide final : public update::UpdateObserver {
public:
    // Keeps references only, so both observers must outlive this object.
    SideBySide(update::UpdateObserver& single, update::UpdateObserver& row) : m_single(single), m_row(row) {}

    void OnStep(update::UpdateStep step) override
    {
        // The lambda may capture by reference because Both calls it twice before returning and
        // keeps no copy.
        Both([&](update::UpdateObserver& o) { o.OnStep(step); });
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
    // Runs the report on the single output first and then on the row, so both see the same reports
    // in the same order.
    void Both(const std::function<void(update::UpdateObserver&)>& report)
    {
        report(m_single);
        report(m_row);
    }

    update::UpdateObserver& m_single;
    update::UpdateObserver& m_row;
};

// The bar each step started with: redraws within a step come when the
// drawing thread wakes, a step's start always.
std::vector<DrawnBar> StepStarts(const std::vector<DrawnBar>& bars)
{
    std::vector<DrawnBar> starts;
    // A bar is kept when its label differs from the last one kept, so a label that comes back
    // later counts as a new step: A, A, B, A gives A, B, A. Two neighbouring steps with one label
    // would merge.
    for (const DrawnBar& bar : bars)
        if (starts.empty() || starts.back().label != bar.label)
            starts.push_back(bar);
    return starts;
}

// The last frame the board drew: its rows, escape sequences left out.
std::vector<std::string> LastFrame(const std::string& drawn, std::size_t rows)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a newline becomes a line; what follows the last newline is dropped.
    for (std::size_t end; (end = drawn.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = drawn.substr(start, end - start);
        // Text before the last carriage return is dropped, since what follows is drawn from the
        // first column again: "old\rnew" gives "new".
        const std::size_t begin = line.rfind('\r');
        line = line.substr(begin == std::string::npos ? 0 : begin + 1);
        // The erase sequence is three bytes: escape, "[" and "K". Left in place, it would count in
        // the row widths measured below.
        if (line.ends_with("\x1b[K"))
            line.resize(line.size() - 3);
        lines.push_back(line);
    }
    // With fewer lines than asked for, the lines there are come back, so callers check the size
    // before they index.
    return lines.size() < rows ? lines : std::vector<std::string>(lines.end() - static_cast<long>(rows), lines.end());
}

// Not a sample: the bus stands in for real gamepads.
const std::vector<std::uint8_t>& Image()
{
    // Built on the first call and shared after that, so the file given to the command and the
    // bytes expected in flash are the same.
    static const auto bytes = ShippedImage(12 * 1024);
    return bytes;
}

TEST(UpdateSeveralGamepads, AGamepadFailingMidWriteLeavesTheOthersUpdated)
{
    // Gamepad 2 goes silent at chunk 50. The offset expected below fits: 0x8CE is 2254, which is
    // 49 chunks of 46 bytes, so chunks are counted from one.
    EmulatedBus bus("count=4,mute=write@50@2");
    TempFile image(Image());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all"}, {}, &bus.backend);

    EXPECT_EQ(run.status, ExitStatus::DeviceFailed);
    for (std::size_t index : {0u, 2u, 3u}) {
        SCOPED_TRACE(index);
        ExpectFlashHoldsImage(*bus.gamepads[index], Image());
    }
    // With no end frame, the half-written gamepad was not told that its update was complete.
    EXPECT_EQ(bus.gamepads[1]->FramesReceived(update::CMD_END_UPDATE), 0u);
    EXPECT_TRUE(Contains(run.out, "emulated/korvan-gamepad-2: The gamepad stopped answering while writing the chunk "
                                  "at flash offset 0x0008CE (chunk 50)"));
    // The colon matters: the first path is also the beginning of the others.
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
    // Gamepads not named in a setting are given no fault, so one failure is enough to decide the
    // status. The fourth case has two: gamepad 3 denies access and gamepad 1 goes silent, and the
    // failed device outranks the missing permission.
    const Case cases[] = {
        {"count=3", ExitStatus::Success},
        {"count=3,access=denied@3", ExitStatus::NoPermission},
        {"count=3,model=0x1111@2", ExitStatus::NoGamepad},
        {"count=3,access=denied@3,mute=crc@1@1", ExitStatus::DeviceFailed},
        {"count=2,start=64K@2", ExitStatus::FileRefused}, // the image lies within what gamepad 2 keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // A bus per case keeps the flash contents and faults of one case out of the next.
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
    // Gamepad 2 is plugged in 300 ms late, so "2 of 2" is reached only by waiting for it.
    const CommandRun waited = RunKorvanFlash(
        {"update", image.Path().string(), "--all", "--count=2", "--wait=30", "--simulate=count=2,plug-after-ms=300@2"});
    EXPECT_EQ(waited.status, ExitStatus::Success) << waited.err;
    EXPECT_TRUE(Contains(waited.out, "Waiting for 2 gamepads in update mode..."));
    EXPECT_TRUE(Contains(waited.out, "2 of 2 gamepads updated."));

    EmulatedBus two("count=2");
    const CommandRun fewer = RunKorvanFlash({"update", image.Path().string(), "--all", "--count=3"}, {}, &two.backend);
    EXPECT_EQ(fewer.status, ExitStatus::NoGamepad);
    EXPECT_TRUE(Contains(fewer.err, "Found 2 of the 3 gamepads expected (--count); none was updated."));
    // Not even the device information was asked for, so the count is settled before the first
    // exchange with this gamepad.
    EXPECT_EQ(two.gamepads[0]->FramesReceived(update::CMD_DEVICE_INFO), 0u) << "no gamepad is touched";
}

TEST(UpdateSeveralGamepads, WhichOfSeveralIsNeverGuessedAndCountMeansThatMany)
{
    TempFile image(Image());
    struct Case {
        const char* bus;
        std::vector<std::string> options;
        const char* says;
    };
    // The first case gives neither --device nor --all; the second finds more gamepads than --count
    // says, which leaves open which are meant. Both are usage errors, whereas finding too few, in
    // the test above, is NoGamepad.
    const Case cases[] = {
        {"count=2",
         {},
         "Several gamepads are in update mode (emulated/korvan-gamepad, emulated/korvan-gamepad-2): name one with "
         "--device PATH, or update them all with --all."},
        {"count=3", {"--all", "--count=2"}, "Found 3 gamepads in update mode where --count says 2; none was updated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus);
        EmulatedBus bus(c.bus);
        std::vector<std::string> arguments{"update", image.Path().string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandRun run = RunKorvanFlash(arguments, {}, &bus.backend);
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        // An empty log is stricter than counting one command: it rules out frames of other kinds
        // too.
        for (const auto& gamepad : bus.gamepads)
            EXPECT_EQ(gamepad->FrameLog().size(), 0u) << "no gamepad is touched";
    }
}

TEST(UpdateSeveralGamepads, DevicesGivenOneByOneAreUpdatedAndAMissingOneReported)
{
    EmulatedBus bus("count=2");
    TempFile image(Image());
    // The missing device stands between two present ones, so the run must carry on past it. It
    // still counts in the total, hence 2 of 3, and decides the exit status.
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
    // Spells the same file another way, such as /tmp/../tmp/name for /tmp/name, so comparing the
    // texts would not find the duplicate.
    const std::string dotted = (folder / ".." / folder.filename() / device.Path().filename()).string();
    struct Case {
        std::string first;
        std::string second;
    };
    std::vector<Case> cases = {
        {"emulated/korvan-gamepad", "emulated/korvan-gamepad"},
        {device.Path().string(), dotted},
    };
#ifdef __linux__
    // A real hidraw node is a character device, as this one is.
    cases.push_back({"/dev/null", "/dev/../dev/null"});
#endif
    // Another gamepad stands between the two names, so comparing neighbours only would miss the
    // pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--device", c.first, "--device",
                                               "emulated/korvan-gamepad-2", "--device", c.second},
                                              {}, &bus.backend);
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_EQ(run.err, "korvan-flash: --device " + c.second + " names the same gamepad as --device " + c.first +
                               ".\nRun 'korvan-flash update --help' for usage.\n");
        // The bus is shared by the cases, so this count covers the runs so far.
        EXPECT_EQ(bus.gamepads[1]->FramesReceived(update::CMD_FLASH_LAYOUT), 0u) << "nothing was sent";
    }
}

TEST(UpdateSeveralGamepads, EachLineOfTheirTranscriptNamesItsGamepad)
{
    EmulatedBus bus("count=2");
    TempFile image(Image());
    // A name without a file, since an existing transcript file is refused without --force.
    FreeName trace;
    const CommandRun run =
        RunKorvanFlash({"update", image.Path().string(), "--all", "--trace", trace.Path().string()}, {}, &bus.backend);
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    std::ifstream transcript(trace.Path());
    std::size_t reports[2] = {0, 0};
    for (std::string line; std::getline(transcript, line);) {
        SCOPED_TRACE(line);
        // The space before and the colon after the path keep gamepad 1's path from matching inside
        // gamepad 2's.
        const bool second = Contains(line, " emulated/korvan-gamepad-2: ");
        const bool first = Contains(line, " emulated/korvan-gamepad: ");
        const bool report = Contains(line, ": out  ") || Contains(line, ":  in  ");
        // Lines about opening and claiming may lack a gamepad's prefix. A report without one fails
        // here; the count below would put it down to gamepad 1.
        EXPECT_TRUE(first || second || Contains(line, " open ") || Contains(line, " claim ")) << "a line of no gamepad";
        if (report)
            ++reports[second ? 1 : 0];
    }
    // A low floor: it shows that both gamepads have their reports in the transcript without fixing
    // how many an update takes.
    EXPECT_GT(reports[0], 100u);
    EXPECT_GT(reports[1], 100u);
}

TEST(UpdateSeveralGamepads, JsonEventsNameTheirGamepadAndEndInASummary)
{
    EmulatedBus bus("count=2,mute=write@3@2");
    TempFile image(Image());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--all", "--json"}, {}, &bus.backend);
    EXPECT_EQ(run.status, ExitStatus::DeviceFailed);
    // The closing quote after the path keeps this search from counting gamepad 2's event as well.
    // The gamepad that went silent gets a finished event too.
    EXPECT_EQ(Occurrences(run.out, "\"event\":\"finished\",\"device\":\"emulated/korvan-gamepad\""), 1u);
    EXPECT_EQ(Occurrences(run.out, "\"event\":\"finished\",\"device\":\"emulated/korvan-gamepad-2\""), 1u);
    // exitStatus is the number of the status the run ends with, here DeviceFailed. The text stops
    // at a comma, so later fields are left open.
    EXPECT_TRUE(
        Contains(run.out, "{\"schema\":1,\"event\":\"summary\",\"gamepads\":2,\"updated\":1,\"exitStatus\":1,"));
}

TEST(UpdateSeveralGamepads, EachRowOfTheBoardShowsTheBarOfASingleGamepad)
{
    const platform::sys::OwnedFile single(std::tmpfile());
    const platform::sys::OwnedFile board(std::tmpfile());
    const auto output = MakeUpdateOutput(OutputStyle::Human, Screen::CursorMoves, single.get(), single.get());
    const auto rows =
        MakeGamepadsOutput(OutputStyle::Human, Screen::CursorMoves, board.get(), board.get(), {"emulated/pad"});
    SideBySide both(*output, rows->Of(0));
    ReportSuccessfulUpdate(both, {4, 357, 2, 2});
    // The summary comes before the board is read back, so that the row's last step has been drawn
    // by then.
    rows->Summary({{"emulated/pad", ExitStatus::Success, "Updated."}}, ExitStatus::Success);

    std::vector<DrawnBar> alone = StepStarts(DrawnBars(ReadBack(single.get())));
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone.back().label, "Done") << "the row tells the outcome in words instead";
    // The single output's seven step starts become the six that a row shows as bars.
    alone.pop_back();
    EXPECT_EQ(StepStarts(DrawnBars(ReadBack(board.get()))), alone);
    // Guards against two lists that agree only because steps are missing from both.
    EXPECT_EQ(alone.size(), 6u) << "erase, write, verify-body, save-head, verify-head, end";
}

// Three gamepads whose paths differ in length, each at its own step.
std::string DrawnBoard(std::FILE* out, std::FILE* err)
{
    // The lengths are 23, 25 and 13, so two of the three need padding to line up.
    const std::vector<std::string> paths = {"emulated/korvan-gamepad", "emulated/korvan-gamepad-2", "/dev/hidraw12"};
    const auto board = MakeGamepadsOutput(OutputStyle::Human, Screen::CursorMoves, out, err, paths);
    // The reports below count against these numbers: erasing up to 4, writing 357 chunks, checking
    // the body up to 2.
    constexpr update::UpdatePlan PLAN{4, 357, 2, 2};
    for (std::size_t row = 0; row < paths.size(); ++row) {
        board->Of(row).OnPlanned(PLAN);
        board->Of(row).OnStep(update::UpdateStep::Erase);
    }
    board->Of(0).OnErased(2, 4);
    board->Of(1).OnStep(update::UpdateStep::Write);
    // 40 percent of the bytes. Multiplying before dividing matters: 40 / 100 in whole numbers
    // would be 0.
    board->Of(1).OnProgress(40, 40 * 357 * update::MAX_PAYLOAD / 100, 357 * update::MAX_PAYLOAD);
    board->Of(2).OnStep(update::UpdateStep::VerifyBody);
    board->Of(2).OnVerified(0x2000, 1, 2);
    board->Of(0).OnStep(update::UpdateStep::Write); // the row's state must be drawn before the summary
    // The summary counts from this list and not from the rows, so an empty one gives "0 of 0
    // gamepads updated."
    std::vector<GamepadOutcome> none;
    board->Summary(none, ExitStatus::Success);
    return ReadBack(out);
}

TEST(UpdateSeveralGamepads, TheBoardsBarsLineUpBesideAPaddedPathColumnAtAnyWidth)
{
    // A row must stay below the width. At 40 columns that is 39 characters at most, and the path
    // column of 26 leaves 13 for the bar and its words.
    for (const char* columns : {"40", "50", "80", "100", "132"}) {
        SCOPED_TRACE(columns);
        const ColumnsVariable width(columns);
        const platform::sys::OwnedFile out(std::tmpfile());
        const platform::sys::OwnedFile err(std::tmpfile());
        // Three rows and the summary below them.
        const std::vector<std::string> rows = LastFrame(DrawnBoard(out.get(), err.get()), 4);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[3], "0 of 0 gamepads updated.");
        const std::size_t pathColumn = std::string("emulated/korvan-gamepad-2").size();
        for (std::size_t row = 0; row < 3; ++row) {
            SCOPED_TRACE(rows[row]);
            // A row as wide as the terminal could wrap, and the cursor movements of the next
            // redraw would then land on the wrong line.
            EXPECT_LT(rows[row].size(), static_cast<std::size_t>(std::stoi(columns)));
            ASSERT_GT(rows[row].size(), pathColumn);
            EXPECT_EQ(rows[row][pathColumn], ' ') << "a space between the path and its bar";
            EXPECT_EQ(rows[row].find('['), rows[0].find('['));
            EXPECT_EQ(rows[row].find(']'), rows[0].find(']'));
        }
    }
}

TEST(UpdateSeveralGamepads, TheBoardTellsEachOutcomeOnce)
{
    const platform::sys::OwnedFile out(std::tmpfile());
    const platform::sys::OwnedFile err(std::tmpfile());
    const std::vector<GamepadOutcome> outcomes = {
        {"emulated/korvan-gamepad", ExitStatus::Success, "Updated successfully."},
        {"emulated/korvan-gamepad-2", ExitStatus::DeviceFailed, "The gamepad stopped answering."},
    };
    {
        // The block ends the board's life before the files are read back, so anything written as
        // it is destroyed would be seen too.
        const auto board = MakeGamepadsOutput(OutputStyle::Human, Screen::CursorMoves, out.get(), err.get(),
                                              {outcomes[0].path, outcomes[1].path});
        update::UpdateReport succeeded;
        board->Of(0).OnFinished(succeeded);
        board->Of(1).Error(ExitStatus::DeviceFailed, outcomes[1].message);
        board->Summary(outcomes, ExitStatus::DeviceFailed);
    }
    const std::string shown = ReadBack(out.get());
    const std::vector<std::string> frame = LastFrame(shown, 3);
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_TRUE(Contains(frame[0], "Updated successfully.")) << frame[0];
    EXPECT_TRUE(Contains(frame[1], outcomes[1].message)) << frame[1];
    EXPECT_EQ(frame[2], "1 of 2 gamepads updated.");
    // The last erase sequence with its newline ends the board's rows. Four bytes on starts what
    // was printed after them, which must be the summary alone.
    EXPECT_EQ(shown.substr(shown.rfind("\x1b[K\n") + 4), "1 of 2 gamepads updated.\n") << "no outcome again";
    EXPECT_EQ(ReadBack(err.get()), "korvan-flash: emulated/korvan-gamepad-2: " + outcomes[1].message + "\n")
        << "a log of the failures, where standard error is not the screen";
}

TEST(UpdateSeveralGamepads, ARowOfWordsWiderThanTheTerminalIsCutShortAndABarNever)
{
    const std::vector<std::string> paths = {"emulated/korvan-gamepad", "emulated/korvan-gamepad-2", "/dev/hidraw12"};
    // The longest path has 25 characters and a space follows it, which makes the 26. The 30
    // letters fit in 39, the 40 are one too many, and a row with a bar is not reported as cut.
    const std::vector<BoardRowText> rows = {std::string(30, 'w'), BoardBar{"Writing", 40, "23.1 KiB/s"},
                                            std::string(40, 'w')};
    const std::vector<bool> expected = {false, false, true};
    EXPECT_EQ(RowsCutShort(paths, rows, 66), expected) << "a path column of 26 and a line of 65 leave 39";
}

#ifndef _WIN32
// A pseudo-terminal for standard error: what is written to it is read back
// from its other end.
class ErrorScreen {
public:
    ErrorScreen()
    {
        // openpty sets m_reader to the controlling end and terminal to the end that programs write
        // to. The stream takes over the latter, so fclose closes it.
        int terminal = -1;
        EXPECT_EQ(::openpty(&m_reader, &terminal, nullptr, nullptr, nullptr), 0);
        m_stream = ::fdopen(terminal, "w");
        ::fcntl(m_reader, F_SETFL, O_NONBLOCK);
    }
    ~ErrorScreen()
    {
        // Closing the stream flushes it, so it goes before the end that reads.
        std::fclose(m_stream);
        ::close(m_reader);
    }
    ErrorScreen(const ErrorScreen&) = delete;
    ErrorScreen& operator=(const ErrorScreen&) = delete;

    std::FILE* Stream() const { return m_stream; }
    // Takes out what has arrived, so a second call returns only newer text. The stream must be
    // flushed first.
    std::string Shown() const
    {
        std::string shown;
        char buffer[4096];
        // The reading end does not block, so read returns -1 when nothing is left and the loop
        // ends. Otherwise it would wait, as the writing end is still open.
        for (ssize_t got; (got = ::read(m_reader, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<std::size_t>(got));
        return shown;
    }

private:
    int m_reader = -1;
    std::FILE* m_stream = nullptr;
};

TEST(UpdateSeveralGamepads, AFailureWhoseRowWasCutShortIsToldWholeWhereErrorsGoEvenOnTheSameScreen)
{
    // 60 columns leave 59 - 26 = 33 characters for words: the 20 of the first message fit, and the
    // second is cut short.
    const ColumnsVariable width("60");
    const platform::sys::OwnedFile out(std::tmpfile());
    // Standard error is a terminal here, unlike in TheBoardTellsEachOutcomeOnce, so only the
    // failure that its row could not show whole is repeated.
    const ErrorScreen err;
    const std::vector<GamepadOutcome> outcomes = {
        {"emulated/korvan-gamepad", ExitStatus::DeviceFailed, "The gamepad is gone."},
        {"emulated/korvan-gamepad-2", ExitStatus::DeviceFailed,
         "The gamepad stopped answering while writing the chunk at flash offset 0x0000B8 (chunk 5). Reconnect the "
         "gamepad in update mode and run the update again."},
    };
    {
        const auto board = MakeGamepadsOutput(OutputStyle::Human, Screen::CursorMoves, out.get(), err.Stream(),
                                              {outcomes[0].path, outcomes[1].path});
        for (std::size_t row = 0; row < outcomes.size(); ++row)
            board->Of(row).Error(outcomes[row].status, outcomes[row].message);
        board->Summary(outcomes, ExitStatus::DeviceFailed);
    }
    // Text still in the stream's buffer has not reached the terminal and would be missing from
    // Shown.
    std::fflush(err.Stream());
    const std::string shown = err.Shown();
    EXPECT_TRUE(Contains(shown, "korvan-flash: " + outcomes[1].path + ": " + outcomes[1].message)) << shown;
    EXPECT_FALSE(Contains(shown, outcomes[0].message)) << "shown whole in its row: " << shown;
}
#endif

} // namespace
} // namespace cli
