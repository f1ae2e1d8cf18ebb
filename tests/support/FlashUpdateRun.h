/*
 * Writes a test's image bytes to a temporary file, runs the updater on it against an emulated
 * gamepad, and returns the report, the observer's recordings and the image bytes together. A test
 * makes the bytes with Image, passes them to RunUpdate, then compares the recordings, the
 * gamepad's frame log or its flash with those same bytes. The gamepad stays the caller's, so its
 * log and flash can be read after the run.
 */
#pragma once
// One update run against an emulated gamepad, with everything it reported,
// and the checks that tell whether the flash took the image.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SimulatedGamepad.h"
#include "TempFile.h"
#include "update/FlashUpdate.h"
#include "update/SampleImage.h"

struct VerifiedRegion {
    std::uint32_t offset = 0;
    std::uint32_t done = 0; // of the step's regions
    std::uint32_t count = 0;
    friend bool operator==(const VerifiedRegion&, const VerifiedRegion&) = default;
};

// Order is kept within each list but not between different kinds of report. Of the erase reports
// only the latest count stays.
class RecordingObserver final : public update::UpdateObserver {
public:
    void OnStep(update::UpdateStep step) override { steps.push_back(step); }
    void OnPlanned(const update::UpdatePlan& plan) override { plans.push_back(plan); }
    void OnErased(std::uint32_t done, std::uint32_t) override { blocksErased = done; }
    void OnProgress(std::uint32_t position, std::uint32_t, std::uint32_t) override { positions.push_back(position); }
    void OnVerified(std::uint32_t regionOffset, std::uint32_t done, std::uint32_t count) override
    {
        verified.push_back({regionOffset, done, count});
    }
    void OnEnding() override { ++endings; }
    void OnFinished(const update::UpdateReport& report) override { finished.push_back(report); }

    std::vector<update::UpdateStep> steps;
    std::vector<update::UpdatePlan> plans;
    std::uint32_t blocksErased = 0;
    std::vector<std::uint32_t> positions;
    std::vector<VerifiedRegion> verified;
    int endings = 0;
    std::vector<update::UpdateReport> finished;
};

struct Outcome {
    update::UpdateReport report;
    RecordingObserver observer;
    std::vector<std::uint8_t> file;
    bool imageClosed = false;
};

inline Outcome RunUpdate(SimulatedGamepad& pad, const std::vector<std::uint8_t>& file,
                         update::StopRequested stop = nullptr)
{
    Outcome outcome;
    outcome.file = file;
    // Declared before the image, so it is destroyed after it: the file is removed only once the
    // image object is gone.
    TempFile temp(file);
    update::FirmwareFile image;
    EXPECT_TRUE(image.Open(temp.Path()));
    std::array<std::uint8_t, update::FIRMWARE_HEADER_SIZE> headerBytes{};
    // The header is parsed from the given bytes, not read back from the file, so `file` must hold
    // at least FIRMWARE_HEADER_SIZE bytes.
    std::copy_n(file.begin(), update::FIRMWARE_HEADER_SIZE, headerBytes.begin());
    update::FlashUpdate update(pad.protocol, outcome.observer, std::move(stop));
    outcome.report = update.Run(image, update::zr_firmware_header::Parse(headerBytes));
    // Read while `image` is still in scope, so it tells whether the run itself closed the file.
    outcome.imageClosed = !image.IsOpen();
    return outcome;
}

inline std::vector<std::uint8_t> Image(std::uint32_t imageBytes, std::uint32_t trailingBytes = 0,
                                       std::uint32_t pid = update::TARGET_GAMEPAD_TYPE)
{
    return update::MakeSampleImage({.imageBytes = imageBytes, .pid = pid, .trailingBytes = trailingBytes});
}

// In the order of the frame log, repeats kept: a region asked for twice shows twice.
inline std::vector<std::uint32_t> RegionsQueried(const emulator::GamepadEmulator& gamepad)
{
    std::vector<std::uint32_t> regions;
    for (const auto& record : gamepad.FrameLog())
        if (record.command == update::CMD_REGION_CRC)
            regions.push_back(record.regionOffset / update::REGION_SIZE);
    return regions;
}

// The flash holds the image from start_offset on, then erased flash up to
// the end of the last region written.
inline void ExpectFlashHoldsImage(const emulator::GamepadEmulator& gamepad, const std::vector<std::uint8_t>& file)
{
    const auto& settings = gamepad.Settings();
    // The image length, lowest byte first: 00 40 00 00 is 0x4000, or 16384 bytes.
    const std::uint32_t imageBytes =
        static_cast<std::uint32_t>(file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24);
    // Unsigned, so the image must not be shorter than startOffset.
    const std::uint32_t written = imageBytes - settings.startOffset;
    // Rounds up to whole regions: one byte more than a region gives two, an exact multiple stays
    // as it is.
    const std::uint32_t regionEnd = (written + update::REGION_SIZE - 1) / update::REGION_SIZE * update::REGION_SIZE;
    const auto flash = gamepad.ReadFlash(0, regionEnd);
    // Flash address 0 is compared with the image byte at startOffset, not with the image's first
    // byte.
    const auto imageStart = file.begin() + update::FIRMWARE_HEADER_SIZE + settings.startOffset;
    ASSERT_TRUE(std::equal(imageStart, imageStart + written, flash.begin())) << "image bytes";
    EXPECT_TRUE(std::all_of(flash.begin() + written, flash.end(), [](std::uint8_t b) { return b == 0xFF; }))
        << "erased behind the image";
}
