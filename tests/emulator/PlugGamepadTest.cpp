/*
 * Plugs emulated gamepads into an emulated HID backend and talks to them as a host does: open a
 * path, write a request report, read the answer. The tests cover a single gamepad, several made
 * from one settings text with their own faults, flash and counters, traffic from two threads, and
 * gamepads whose connection waits for a file or a delay. Each test has its own backend. Where a
 * gamepad comes or goes in its own time, the test waits for events or deliveries before it looks
 * at the bus.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GamepadRequests.h"
#include "TempFile.h"
#include "WaitingEventTarget.h"
#include "emulator/PlugGamepad.h"
#include "platform/sys/Utf8Path.h"

namespace emulator {
namespace {

using namespace emulator::test;
using platform::hid::Access;
using platform::hid::DeviceIds;
using platform::hid::ReadOutcome;
using platform::hid::ReportBuffer;
using platform::hid::emulated::EmulatedHidBackend;

// Bounds each wait for an answer that should come, so a missing one fails the test instead of
// hanging it.
constexpr std::uint32_t READ_TIMEOUT_MS = 2000;

TEST(PlugGamepad, ShowsUpWithTheGamepadsIdsAndAnswers)
{
    EmulatedHidBackend backend;
    EmulatorSettings settings;
    settings.model = 0x2A01;
    const auto gamepad = PlugGamepad(backend, settings);

    const auto interfaces = backend.ListInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces.front().path, DEFAULT_GAMEPAD_PATH);
    EXPECT_EQ(interfaces.front().knownIds, (DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID}));
    EXPECT_EQ(gamepad->Settings().model, 0x2A01);

    auto opened = backend.Open(DEFAULT_GAMEPAD_PATH, Access::ReadWrite);
    ASSERT_TRUE(opened.handle);
    ASSERT_TRUE(opened.handle->Write(ReportOf(Request(update::CMD_DEVICE_INFO))));
    ReportBuffer report{};
    ASSERT_EQ(opened.handle->Read(report, READ_TIMEOUT_MS), ReadOutcome::Report);
    const update::FrameBytes reply = DataOf(report);
    EXPECT_TRUE(update::IsReplyTo(reply, update::CMD_DEVICE_INFO));
    // The model code is sent low byte first: 0x2A01 arrives as 0x01, 0x2A.
    EXPECT_EQ(PayloadOf(reply, 2), (std::vector<std::uint8_t>{0x01, 0x2A}));
    EXPECT_EQ(gamepad->FramesReceived(update::CMD_DEVICE_INFO), 1u);
}

TEST(PlugGamepad, LeavesTheBusAfterEndUpdate)
{
    EmulatedHidBackend backend;
    const auto gamepad = PlugGamepad(backend, EmulatorSettings{}, "emulated/second-gamepad");
    auto opened = backend.Open("emulated/second-gamepad", Access::ReadWrite);
    ASSERT_TRUE(opened.handle);
    ASSERT_TRUE(opened.handle->Write(ReportOf(Request(update::CMD_END_UPDATE))));
    ReportBuffer report{};
    ASSERT_EQ(opened.handle->Read(report, READ_TIMEOUT_MS), ReadOutcome::Report);
    EXPECT_TRUE(update::IsReplyTo(DataOf(report), update::CMD_END_UPDATE));
    // The answer can be read before the gamepad has left, so outstanding deliveries are waited out
    // before its presence is checked.
    backend.WaitForDeliveries();
    EXPECT_FALSE(backend.IsPresent("emulated/second-gamepad"));
    EXPECT_TRUE(gamepad->HasLeft());
}

// Sends a device-info request and reads one report: the model code it
// answers, or nothing when none came in time.
std::optional<std::uint16_t> AskModel(EmulatedHidBackend& backend, const std::string& path,
                                      std::uint32_t timeoutMs = READ_TIMEOUT_MS)
{
    // The handle lasts for this call only, so each question opens the path anew.
    auto opened = backend.Open(path, Access::ReadWrite);
    if (!opened.handle || !opened.handle->Write(ReportOf(Request(update::CMD_DEVICE_INFO))))
        return std::nullopt;
    ReportBuffer report{};
    if (opened.handle->Read(report, timeoutMs) != ReadOutcome::Report)
        return std::nullopt;
    const std::vector<std::uint8_t> model = PayloadOf(DataOf(report), 2);
    // Low byte first: 0x41, 0x1C gives 0x41 | 0x1C00 = 0x1C41.
    return static_cast<std::uint16_t>(model[0] | model[1] << 8);
}

std::vector<EmulatorSettings> ParsedGamepads(std::string_view text)
{
    const GamepadsParseResult parsed = ParseEmulatedGamepads(text);
    // ASSERT needs a function returning void, so a parse error is recorded here and the test goes
    // on with the list it got.
    EXPECT_EQ(parsed.error, "");
    return parsed.gamepads;
}

TEST(PlugGamepads, PutsGamepadOneAtTheDefaultPathAndGamepadKAtItsNumberedPathInOrder)
{
    EmulatedHidBackend backend;
    const auto gamepads = PlugGamepads(backend, ParsedGamepads("count=3"));
    ASSERT_EQ(gamepads.size(), 3u);

    const std::vector<std::string> paths{DEFAULT_GAMEPAD_PATH, "emulated/korvan-gamepad-2",
                                         "emulated/korvan-gamepad-3"};
    const auto interfaces = backend.ListInterfaces();
    ASSERT_EQ(interfaces.size(), paths.size());
    // Indexes count from 0 and gamepads from 1: i = 0 is the default path, i = 1 the path ending
    // in -2.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(EmulatedGamepadPath(i + 1), paths[i]);
        EXPECT_EQ(interfaces[i].path, paths[i]);
        EXPECT_EQ(interfaces[i].knownIds, (DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID}));
    }
}

TEST(PlugGamepads, EachGamepadKeepsItsOwnSettingsFaultsAndCounters)
{
    EmulatedHidBackend backend;
    // The last @ part picks the gamepad: mute=info@1@2 silences gamepad 2 from its first info
    // frame, model=0x1111@3 changes gamepad 3 alone, and access=denied@4 makes opening gamepad 4
    // fail. Gamepad 1 keeps the defaults, among them model 0x1C41.
    const auto gamepads = PlugGamepads(backend, ParsedGamepads("count=4,mute=info@1@2,model=0x1111@3,access=denied@4"));
    ASSERT_EQ(gamepads.size(), 4u);

    // A muted gamepad's silence is a read that times out: a short wait will do.
    constexpr std::uint32_t SILENCE_TIMEOUT_MS = 50;
    EXPECT_EQ(AskModel(backend, EmulatedGamepadPath(1)), 0x1C41);
    EXPECT_EQ(AskModel(backend, EmulatedGamepadPath(2), SILENCE_TIMEOUT_MS), std::nullopt);
    EXPECT_EQ(AskModel(backend, EmulatedGamepadPath(3)), 0x1111);
    EXPECT_EQ(backend.Open(EmulatedGamepadPath(4), Access::ReadWrite).error,
              platform::hid::OpenError::PermissionDenied);
    // The muted gamepad stays muted; the others go on answering.
    EXPECT_EQ(AskModel(backend, EmulatedGamepadPath(2), SILENCE_TIMEOUT_MS), std::nullopt);
    EXPECT_EQ(AskModel(backend, EmulatedGamepadPath(1)), 0x1C41);

    // Gamepads 1 and 2 were asked twice; frames a muted gamepad leaves unanswered still count.
    // Gamepad 3 was asked once, and gamepad 4 got nothing because it could not be opened.
    const std::uint32_t infoFrames[] = {2, 2, 1, 0};
    for (std::size_t i = 0; i < gamepads.size(); ++i)
        EXPECT_EQ(gamepads[i]->FramesReceived(update::CMD_DEVICE_INFO), infoFrames[i]) << "gamepad " << i + 1;
}

TEST(PlugGamepads, TwoGamepadsUpdatedFromTwoThreadsAtOnceKeepTheirOwnFlash)
{
    EmulatedHidBackend backend;
    const auto gamepads = PlugGamepads(backend, ParsedGamepads("count=2,frame-ms=0.05"));
    constexpr std::uint32_t CHUNKS = 64;
    constexpr std::uint32_t CHUNK_BYTES = 32;
    // Both threads run this on the shared backend, each with its own handle, buffer and gamepad. A
    // failing ASSERT returns from the lambda only, so the join below is still reached.
    const auto writeAll = [&backend](std::size_t number, std::uint8_t fill) {
        auto opened = backend.Open(EmulatedGamepadPath(number), Access::ReadWrite);
        ASSERT_TRUE(opened.handle);
        ReportBuffer report{};
        // Programming can only clear bits, so the range is erased first. 0x1000 is 4096 bytes,
        // enough for the 64 * 32 = 2048 written below.
        ASSERT_TRUE(opened.handle->Write(ReportOf(EraseRequest(0x10000, 0x1000))));
        ASSERT_EQ(opened.handle->Read(report, READ_TIMEOUT_MS), ReadOutcome::Report);
        const std::vector<std::uint8_t> chunk(CHUNK_BYTES, fill);
        for (std::uint32_t i = 0; i < CHUNKS; ++i) {
            ASSERT_TRUE(opened.handle->Write(ReportOf(WriteRequest(0x10000 + i * CHUNK_BYTES, chunk))));
            ASSERT_EQ(opened.handle->Read(report, READ_TIMEOUT_MS), ReadOutcome::Report);
            ASSERT_EQ(update::ReplyTypeOf(DataOf(report)), 0) << "gamepad " << number << ", chunk " << i;
        }
    };
    std::thread second(writeAll, 2, std::uint8_t{0xB2});
    writeAll(1, 0xA1);
    // The flashes are compared only after the join, when neither thread is writing any more.
    second.join();

    constexpr std::uint32_t WRITTEN = CHUNKS * CHUNK_BYTES;
    // The fills differ so that a chunk in the wrong flash shows: 0xA1 and 0xB2 programmed over
    // each other leave 0xA0, which matches neither.
    EXPECT_EQ(gamepads[0]->ReadFlash(0x10000, WRITTEN), std::vector<std::uint8_t>(WRITTEN, 0xA1));
    EXPECT_EQ(gamepads[1]->ReadFlash(0x10000, WRITTEN), std::vector<std::uint8_t>(WRITTEN, 0xB2));
    for (const auto& gamepad : gamepads)
        EXPECT_EQ(gamepad->FramesReceived(update::CMD_WRITE_DATA), CHUNKS);
}

// Updating several gamepads at once takes the time of one only if a read
// waiting on one gamepad holds up no exchange with another.
TEST(PlugGamepads, AReadWaitingOnOneGamepadHoldsUpNoExchangeWithAnother)
{
    EmulatedHidBackend backend;
    // The returned list is not kept; the gamepads have to stay on the bus without it.
    PlugGamepads(backend, ParsedGamepads("count=2"));
    auto waiting = backend.Open(EmulatedGamepadPath(1), Access::ReadOnly);
    ASSERT_TRUE(waiting.handle);
    std::atomic<bool> readStarted = false;
    std::atomic<bool> readEnded = false;
    std::thread reader([&] {
        readStarted = true;
        ReportBuffer report{};
        // Nothing is asked of gamepad 1: only its unplugging ends this read.
        EXPECT_EQ(waiting.handle->Read(report, 600'000), ReadOutcome::Failed);
        readEnded = true;
    });
    // The flag is set just before the read, as nothing can be set from inside it. Waiting for it
    // makes sure the reader thread is running before the exchanges start.
    while (!readStarted)
        std::this_thread::yield();

    constexpr int EXCHANGES = 20;
    for (int i = 0; i < EXCHANGES; ++i)
        EXPECT_EQ(AskModel(backend, EmulatedGamepadPath(2)), 0x1C41);
    // Has to be checked before the unplugging, which ends the read.
    EXPECT_FALSE(readEnded);

    // Without this the join would wait for the read's own timeout of 600,000 ms, ten minutes.
    backend.Unplug(EmulatedGamepadPath(1));
    reader.join();
    EXPECT_TRUE(readEnded);
}

// With the default delay of 0, the file's existence is all the gamepad waits for.
EmulatorSettings PluggedWhen(const std::filesystem::path& file, double plugAfterMs = 0)
{
    EmulatorSettings settings;
    settings.plugWhenPath = platform::sys::Utf8FromPath(file);
    settings.plugAfterMs = plugAfterMs;
    return settings;
}

// A witness gamepad whose file is there from the start comes after the one
// looked at: once it has arrived, the other's file has been looked for.
constexpr char WITNESS_PATH[] = "emulated/witness";

TEST(PlugGamepad, ConnectsTheGamepadOnlyOnceItsPlugWhenFileExists)
{
    const TempFile shown({});
    // Creating the file and removing it leaves a usable path with nothing there yet.
    std::filesystem::remove(shown.Path());
    const TempFile present({});
    EmulatedHidBackend backend;
    WaitingEventTarget events;
    // Subscribed before anything is plugged in, so that no arrival is missed.
    const auto subscription = backend.Subscribe(events);
    PlugGamepad(backend, PluggedWhen(shown.Path()));
    PlugGamepad(backend, PluggedWhen(present.Path()), WITNESS_PATH);
    // An arrival counts as two events here: two once the witness is there, four once the other
    // gamepad has joined it.
    events.WaitForEvents(2);
    EXPECT_FALSE(backend.IsPresent(DEFAULT_GAMEPAD_PATH));

    // Opening and closing the stream leaves an empty file; its existence is what counts, not its
    // content.
    std::ofstream(shown.Path()).close();
    EXPECT_EQ(events.WaitForEvents(4).size(), 4u);
    EXPECT_EQ(AskModel(backend, DEFAULT_GAMEPAD_PATH), 0x1C41);
}

TEST(PlugGamepad, StillWaitsItsPlugAfterMsOnceItsPlugWhenFileExists)
{
    const TempFile present({});
    EmulatedHidBackend backend;
    WaitingEventTarget events;
    const auto subscription = backend.Subscribe(events);
    // 86,400,000 ms is 24 hours, so the gamepad cannot arrive during the test. It is plugged
    // before the witness, which makes the witness's arrival proof that its file has been looked
    // for.
    PlugGamepad(backend, PluggedWhen(present.Path(), 86'400'000));
    PlugGamepad(backend, PluggedWhen(present.Path()), WITNESS_PATH);
    events.WaitForEvents(2);
    // Lets an arrival already under way finish, so that it would be seen by the check below.
    backend.WaitForDeliveries();
    EXPECT_FALSE(backend.IsPresent(DEFAULT_GAMEPAD_PATH));
}

} // namespace
} // namespace emulator
