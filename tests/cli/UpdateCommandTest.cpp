/*
 * Runs the update, info and list commands from their arguments to their exit status, and judges
 * them by that status and by what they print as output and as errors. An image is usually built in
 * memory, written to a temporary file and named on the command line. With --simulate the command
 * talks to an emulated gamepad, whose settings can delay its arrival, change its model or make a
 * chosen exchange fail. The last tests follow info through its CRC-32, including an interruption
 * half-way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>

#include "CommandRunner.h"
#include "SampleImageBytes.h"
#include "TempFile.h"
#include "TextContains.h"
#include "update/Crc32.h"
#include "update/FirmwareHeader.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

TEST(UpdateCommand, UpdatesTheEmulatedGamepad)
{
    TempFile image(Sample());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate"});
    EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_TRUE(Contains(run.out, "Gamepad at emulated/korvan-gamepad, model 0x1C41."));
    EXPECT_TRUE(Contains(run.out, "Done 100%"));
    EXPECT_TRUE(Contains(run.out, "Updated successfully."));
    EXPECT_EQ(run.err, "");
}

TEST(UpdateCommand, PlainLinesCountTheWholeUpdateAndReachAHundredOnlyWhenItIsDone)
{
    TempFile image(Sample());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate"});
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    // regex_match needs the whole line to fit, so only lines of one word and a percentage, such as
    // "Done 100%", count as progress; the others are skipped below.
    const std::regex progressLine(R"(([A-Za-z]+) ([0-9]+)%)");
    std::istringstream lines(run.out);
    std::string line;
    bool ending = false;
    unsigned last = 0;
    std::vector<std::string> seen;
    while (std::getline(lines, line)) {
        // Stays true from the line that announces the end onwards, so that the progress lines
        // after it are held to 100.
        ending = ending || line.starts_with("Ending the update");
        std::smatch match;
        if (!std::regex_match(line, match, progressLine))
            continue;
        SCOPED_TRACE(line);
        const auto percent = static_cast<unsigned>(std::stoul(match[2]));
        EXPECT_GE(percent, last);
        // Works in both directions: 100 before the ending line fails, and so does anything less
        // than 100 after it.
        EXPECT_EQ(percent == 100, ending) << "full only once the update has ended";
        last = percent;
        seen.push_back(line);
    }
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Done 100%");
}

TEST(UpdateCommand, JsonProgressCarriesTheStepAndItsOwnShareInOrder)
{
    TempFile image(Sample());
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--json"});
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::string step;
    // stepPercent starts again at 0 with a new step, while updatePercent runs on across steps.
    // writtenPercent keeps the last share seen while writing, and lastStepPercent survives the
    // reset so that it can be checked after the loop.
    unsigned stepPercent = 0, updatePercent = 0, writtenPercent = 0, lastStepPercent = 0;
    std::vector<std::string> stepsWithProgress;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        const auto object = nlohmann::json::parse(line);
        if (object["event"] == "step") {
            step = object["step"].get<std::string>();
            stepPercent = 0;
            if (step == "end") {
                // A missing updatePercent reads as 0, which can never be greater than the written
                // share, so leaving the field out fails as well.
                EXPECT_GT(object.value("updatePercent", 0u), writtenPercent) << "verifying and the end still ahead";
            }
        }
        // Comes after the step handling: a step event updates `step` and resets the share even
        // when it carries no percentage itself.
        if (!object.contains("stepPercent"))
            continue;
        EXPECT_EQ(object["step"], step);
        EXPECT_GE(object["stepPercent"], stepPercent);
        EXPECT_GE(object["updatePercent"], updatePercent);
        EXPECT_LT(object["updatePercent"], 100u) << "the end is still ahead";
        stepPercent = lastStepPercent = object["stepPercent"].get<unsigned>();
        updatePercent = object["updatePercent"].get<unsigned>();
        if (step == "write")
            writtenPercent = updatePercent;
        // Adds a name only when it differs from the one before, which folds a run of progress
        // lines into one entry. A step that came back later would show up as a second entry.
        if (stepsWithProgress.empty() || stepsWithProgress.back() != step)
            stepsWithProgress.push_back(step);
    }
    // Saving the head and ending the update are steps too, but must carry no stepPercent, or they
    // would appear in this list.
    EXPECT_EQ(stepsWithProgress, (std::vector<std::string>{"erase", "write", "verify-body", "verify-head"}));
    EXPECT_EQ(lastStepPercent, 100u) << "the last step with progress was done";
}

TEST(UpdateCommand, EmulatedFaultsEndWithTheirStatusAndSayWhere)
{
    struct Case {
        const char* settings;
        ExitStatus status;
        const char* says;
    };
    // The number after @ counts exchanges of that kind from 1. A chunk carries 46 bytes, so
    // write@5 follows four of them, at 4 * 46 = 184 = 0x0000B8. Blocks and regions are 4096 bytes:
    // erase@3 is the block at 0x002000, and a flipped bit at 0x2345 is reported under that region
    // too. The first checksum, crc@1, is already for 0x002000, as the two regions below it are the
    // head, which is verified last.
    const Case cases[] = {
        {"drop=layout@1", ExitStatus::DeviceFailed, "stopped answering while asking for the flash layout"},
        {"late=layout@1", ExitStatus::DeviceFailed, "stopped answering while asking for the flash layout"},
        {"mute=crc@1", ExitStatus::DeviceFailed, "while verifying the region at flash offset 0x002000"},
        {"garbage=crc@2", ExitStatus::DeviceFailed, "while verifying the region at flash offset 0x003000"},
        {"unplug=write@5", ExitStatus::DeviceFailed,
         "connection to the gamepad was lost while writing the chunk at flash offset 0x0000B8 (chunk 5)"},
        {"garbage=write@5", ExitStatus::DeviceFailed,
         "answered with an unexpected report while writing the chunk at flash offset 0x0000B8"},
        {"refuse-only=write@5", ExitStatus::DeviceFailed,
         "The gamepad answered only with reports of reply type 1 to the write of the chunk at flash offset "
         "0x0000B8 (chunk 5). Reconnect"},
        {"refuse-only=layout@1", ExitStatus::DeviceFailed,
         "The gamepad answered with a report of reply type 1 to the request for the flash layout."},
        {"refuse=write@5", ExitStatus::Success, ""},
        {"drop=erase@3", ExitStatus::DeviceFailed,
         "The gamepad did not acknowledge erasing the block at flash offset 0x002000; then verification failed: "
         "the region at flash offset 0x002000"},
        {"unplug=erase@2", ExitStatus::DeviceFailed,
         "The connection to the gamepad was lost while erasing the block at flash offset 0x001000"},
        {"drop=save-head@1", ExitStatus::DeviceFailed,
         "The gamepad stopped answering while saving the head; then verification failed: the region at flash offset "
         "0x000000"},
        {"bitflip=0x2345", ExitStatus::DeviceFailed, "Verification failed: the region at flash offset 0x002000"},
        {"model=0x1C44", ExitStatus::NoGamepad, "reports model 0x1C44, which this updater does not support"},
        {"access=denied", ExitStatus::NoPermission, "cannot be opened: permission denied"},
        {"plug-after-ms=86400000", ExitStatus::NoGamepad, "No gamepad in update mode found. Switch the gamepad off"},
        {"late=write@3", ExitStatus::Success, ""},
        // What the updater saw: a gamepad still there that takes no report,
        // one gone while asked for its model, checksums sent unasked twice.
        {"stall=erase@1", ExitStatus::DeviceFailed,
         "The gamepad took no report while erasing the block at flash offset 0x000000, though it is still connected"},
        {"unplug=info@1", ExitStatus::NoGamepad, "went away while it was asked for its model"},
        {"mute=info@1", ExitStatus::DeviceFailed, "does not answer"},
        {"repeat=crc@1,repeat=crc@3", ExitStatus::DeviceFailed,
         "The gamepad sent region checksums that no request was waiting for, both times the written regions were "
         "checked"},
        {"repeat=crc@1", ExitStatus::Success, ""},
    };
    TempFile image(Sample());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const CommandRun run =
            RunKorvanFlash({"update", image.Path().string(), std::string("--simulate=") + c.settings});
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        // Counting line ends catches a second message that the search for `says` would let
        // through, and any message at all from an update that recovered from its fault.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == ExitStatus::Success ? 0 : 1)
            << "one line per error";
    }
}

TEST(UpdateCommand, AnImageLargerThanAnyFlashIsRefusedBeforeAnyGamepadIsTouched)
{
    // A header announcing a byte more than 16 MiB, in front of a sparse file that holds it all.
    auto header = Sample(0);
    // Bytes 8 to 11 hold the firmware length, lowest byte first: 01 00 00 01 reads as 0x01000001 =
    // 16777217, which is 16 MiB plus one.
    header[8] = 0x01, header[9] = header[10] = 0x00, header[11] = 0x01;
    TempFile image(header);
    // The file must really be as long as its header announces; otherwise it could be turned down
    // as truncated and the size limit would go untested.
    std::filesystem::resize_file(image.Path(), update::FIRMWARE_HEADER_SIZE + update::MAX_FIRMWARE_BYTES + 1ull);
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate"});
    EXPECT_EQ(run.status, ExitStatus::FileRefused);
    EXPECT_TRUE(Contains(run.err, "announces 16777217 firmware bytes, more than the 16 MiB this updater writes"))
        << run.err;
    // This line names the gamepad in a normal run, so its absence shows that the command stopped
    // before reaching one.
    EXPECT_FALSE(Contains(run.out, "Gamepad at"));
}

TEST(UpdateCommand, WaitsForAGamepadConnectedLater)
{
    TempFile image(Sample());
    // The gamepad appears after 100 ms, and --wait is what makes the command stay for it: without
    // that option, a gamepad that is still to come ends in NoGamepad, as among the emulated faults
    // above.
    const CommandRun run =
        RunKorvanFlash({"update", image.Path().string(), "--simulate=plug-after-ms=100", "--wait=30", "--quiet"});
    EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(run.out, "") << "quiet";
}

TEST(UpdateCommand, UnusableFilesAreRefusedBeforeAnyGamepadIsTouched)
{
    auto truncated = Sample();
    // One byte short: the header still announces 16384 firmware bytes, but the file holds 16383 of
    // them.
    truncated.pop_back();
    TempFile shortFile(std::vector<std::uint8_t>(27, 0));
    // A well-formed image whose model is the reason for its refusal.
    TempFile otherModel(Sample(4096, 0x1C42));
    TempFile empty(Sample(0));
    TempFile cut(truncated);
    TempFile sample(Sample());
    struct Case {
        std::vector<std::string> arguments;
        ExitStatus status;
        const char* says;
    };
    // The statuses keep two kinds of failure apart. FileUnreadable is for a file that is missing,
    // too short or cut off; FileRefused is for one that is complete but must not be written,
    // because of its model, its lack of firmware or its being a sample.
    const Case cases[] = {
        {{"update", "/nonexistent/fw.dat", "--simulate"},
         ExitStatus::FileUnreadable,
         "/nonexistent/fw.dat does not exist"},
        {{"update", shortFile.Path().string(), "--simulate"},
         ExitStatus::FileUnreadable,
         "too short for a firmware image: 27 bytes"},
        {{"update", otherModel.Path().string(), "--simulate"}, ExitStatus::FileRefused, "firmware for model 0x1C42"},
        {{"update", empty.Path().string(), "--simulate"}, ExitStatus::FileRefused, "holds no firmware"},
        {{"update", cut.Path().string(), "--simulate"},
         ExitStatus::FileUnreadable,
         "is truncated: its header announces 16384"},
        // A synthetic image never goes to a real gamepad: refused before any search.
        {{"update", sample.Path().string()}, ExitStatus::FileRefused, "synthetic sample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const CommandRun run = RunKorvanFlash(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        EXPECT_FALSE(Contains(run.out, "Gamepad at"));
    }
}

TEST(UpdateCommand, JsonGivesOneObjectPerEventAndTheTraceEveryReport)
{
    TempFile image(Sample(8 * 1024));
    FreeName trace;
    // The flipped bit at 0x1800 lies in the region from 0x1000 to 0x1FFF. That is part of the
    // head, so the body verifies first and the failure comes in verify-head, at offset 4096.
    const CommandRun run = RunKorvanFlash(
        {"update", image.Path().string(), "--simulate=bitflip=0x1800", "--json", "--trace", trace.Path().string()});
    EXPECT_EQ(run.status, ExitStatus::DeviceFailed);
    std::istringstream lines(run.out);
    std::string line, last;
    int progressLines = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line.starts_with("{\"schema\":1,\"event\":\"") && line.ends_with("}")) << line;
        // Contains gives true or false, which adds 1 or 0.
        progressLines += Contains(line, "\"event\":\"progress\"");
        last = line;
    }
    // 101 because the percentages from 0 to 100 are that many different values.
    EXPECT_LE(progressLines, 101) << "at most one line per percent";
    // The exit status is repeated in the last object, so a program that reads the output learns
    // the result without asking for the status.
    EXPECT_TRUE(Contains(last, "\"event\":\"finished\",\"outcome\":\"failed\",\"exitStatus\":1"));
    EXPECT_TRUE(Contains(last, "\"problem\":\"verify-mismatch\",\"step\":\"verify-head\",\"flashOffset\":4096"));

    std::ifstream transcript(trace.Path());
    std::stringstream text;
    text << transcript.rdbuf();
    EXPECT_TRUE(Contains(text.str(), " out  00 05 08 00")) << "the model query";
    EXPECT_TRUE(Contains(text.str(), "  in  00 00 05 00 00 08 00 00")) << "its answer";
}

TEST(InfoAndUpdateCommands, RefuseBytesNamingAnotherModelAndMoreFirmwareThanTheFileHoldsAsNoImage)
{
    // Bytes of no image, their header fields as the first of them read.
    std::vector<std::uint8_t> bytes(100 * 1024);
    // A fixed seed, and a generator whose sequence the C++ standard lays down, give the same bytes
    // on every run and platform.
    std::mt19937 noise(32);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(noise());
    const std::array<std::uint8_t, 8> lengthAndModel{0xE6, 0xFD, 0xD8, 0x20, 0xA5, 0xCB, 0x5D, 0x77};
    // The length at offset 8 and the model at offset 12 are both stored lowest byte first: E6 FD
    // D8 20 reads as 0x20D8FDE6 = 551091686, far beyond the 102400 bytes of the file. Both fields
    // have to be wrong for this refusal; a wrong model or a missing byte alone gets its own
    // message in the test above.
    std::copy(lengthAndModel.begin(), lengthAndModel.end(), bytes.begin() + 8); // 551091686, 0x775DCBA5
    TempFile image(bytes);
    const std::string refusal = "korvan-flash: " + image.Path().string() +
                                " is not a firmware image for this gamepad: its first bytes name neither its model "
                                "nor a length the file holds. Choose the image made for it.\n";
    // The first list spells out its type because the element type of the braced list is deduced
    // from it; the inner lists after it then convert to that type.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"info", image.Path().string()},
                                                      {"info", image.Path().string(), "--json"},
                                                      {"update", image.Path().string(), "--simulate"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments.back());
        const CommandRun run = RunKorvanFlash(arguments);
        EXPECT_EQ(run.status, ExitStatus::FileRefused);
        // Unlike an image for another model, whose fields info still shows along with its refusal.
        EXPECT_EQ(run.out, "") << "none of its fields is shown";
        EXPECT_EQ(run.err, refusal);
    }
}

TEST(InfoAndListCommands, DescribeImagesAndGamepads)
{
    // The version is a decimal number with two digits after the point, so 216 shows as v2.16; the
    // beta is shown in hex, so 0x1A becomes beta1a.
    TempFile image(update::MakeSampleImage({.imageBytes = 100, .pid = 0x1C41, .version = 216, .beta = 0x1A}));
    const CommandRun info = RunKorvanFlash({"info", image.Path().string()});
    EXPECT_EQ(info.status, ExitStatus::Success);
    EXPECT_TRUE(Contains(info.out, "Version:     v2.16 beta1a"));
    EXPECT_TRUE(Contains(info.out, "Verdict:     accepted by this updater"));
    TempFile other(Sample(100, 0x1C42));
    // Info describes an image that this updater would not write, and tells of the refusal through
    // "accepted" and the exit status.
    const CommandRun refused = RunKorvanFlash({"info", other.Path().string(), "--json"});
    EXPECT_EQ(refused.status, ExitStatus::FileRefused);
    EXPECT_TRUE(Contains(refused.out, "\"model\":\"0x1C42\""));
    EXPECT_TRUE(Contains(refused.out, "\"accepted\":false"));

    const CommandRun list = RunKorvanFlash({"list", "--simulate=model=0x1C43"});
    EXPECT_EQ(list.status, ExitStatus::Success);
    EXPECT_EQ(list.out, "emulated/korvan-gamepad  model 0x1C43\n");
    // List does not wait: a gamepad due in a minute counts as absent, and the error explains how
    // to bring one into update mode.
    const CommandRun none = RunKorvanFlash({"list", "--simulate=plug-after-ms=60000"});
    EXPECT_EQ(none.status, ExitStatus::NoGamepad);
    EXPECT_TRUE(Contains(none.err, "hold LB + RB"));
}

TEST(InfoAndListCommands, InfoShowsTheCrc32WithAllEightHexDigits)
{
    // An image whose CRC-32 has a leading zero digit: its last byte changed
    // until it does (one in sixteen does).
    auto bytes = Sample(100);
    // Captures the bytes by reference, so the loop below gets a new checksum after a change, and
    // the later calls give that of the final bytes.
    auto crc = [&] { return update::Crc32(0, bytes); };
    // Any value below 0x10000000 starts with a zero digit when written with eight. Only the last
    // firmware byte changes, so the length and model in the header stay valid.
    while (crc() >= 0x10000000)
        ++bytes.back();
    TempFile image(bytes);
    char expected[16];
    // Pads to eight digits, so that 0xABCDEF1 is expected as 0x0ABCDEF1. With its prefix and end
    // mark the text takes 11 of the 16 characters.
    std::snprintf(expected, sizeof expected, "0x%08X", static_cast<unsigned>(crc()));

    const CommandRun human = RunKorvanFlash({"info", image.Path().string()});
    EXPECT_TRUE(Contains(human.out, std::string("CRC-32:      ") + expected + "\n")) << human.out;
    const CommandRun json = RunKorvanFlash({"info", image.Path().string(), "--json"});
    EXPECT_TRUE(Contains(json.out, "\"crc32\":" + std::to_string(crc()) + ",\"crc32Hex\":\"" + expected + "\""))
        << json.out;
}

TEST(InfoAndListCommands, InfoTakesItsCrc32OverTheHeaderAndAnnouncedFirmwareAndCountsTheBytesBehindThem)
{
    const std::vector<std::uint8_t> bytes = update::MakeSampleImage({.imageBytes = 4096, .trailingBytes = 70000});
    TempFile image(bytes);
    // Covers the header and the 4096 announced bytes but leaves out the 70000 behind them; a
    // checksum over the whole file would differ and fail both comparisons below.
    const std::uint32_t crc =
        update::Crc32(0, std::span<const std::uint8_t>(bytes.data(), update::FIRMWARE_HEADER_SIZE + 4096));
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%08X", static_cast<unsigned>(crc));

    const CommandRun human = RunKorvanFlash({"info", image.Path().string()});
    EXPECT_EQ(human.status, ExitStatus::Success) << human.err;
    EXPECT_TRUE(Contains(human.out, std::string("CRC-32:      ") + expected + "\n")) << human.out;
    EXPECT_TRUE(
        Contains(human.out, "Trailing:    70000 bytes after the firmware, not in the CRC-32 and never written\n"))
        << human.out;
    const CommandRun json = RunKorvanFlash({"info", image.Path().string(), "--json"});
    EXPECT_TRUE(Contains(json.out, "\"trailingBytes\":70000")) << json.out;
    EXPECT_TRUE(Contains(json.out, "\"crc32\":" + std::to_string(crc) + ",")) << json.out;
}

TEST(InfoAndListCommands, InfoStopsReadingAtTheFirstInterruptionWithStatus130)
{
    // Big enough that the reading is still going on when the command asks for the third time
    // whether to stop.
    TempFile image(update::MakeSampleImage({.imageBytes = 4 * 1024 * 1024}));
    int asked = 0;
    // Answers no twice and yes the third time, so a count of exactly 3 shows that the command took
    // the first yes and did not ask again.
    const CommandRun run = RunKorvanFlash({"info", image.Path().string()}, [&asked] { return ++asked > 2; });
    EXPECT_EQ(run.status, ExitStatus::Interrupted);
    EXPECT_EQ(asked, 3) << "the first request to stop is the last question";
    // Nothing may be printed before the checksum is known, or an interrupted run would leave half
    // a description behind.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvan-flash: Interrupted while reading " + image.Path().string() + " for its CRC-32.\n");
}

} // namespace
} // namespace cli
