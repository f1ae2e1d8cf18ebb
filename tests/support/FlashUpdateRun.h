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

class RecordingObserver final : public UpdateObserver {
public:
    void OnStep(UpdateStep step) override { steps.push_back(step); }
    void OnPlanned(const UpdatePlan& plan) override { plans.push_back(plan); }
    void OnErased(std::uint32_t done, std::uint32_t) override { blocksErased = done; }
    void OnProgress(std::uint32_t position, std::uint32_t, std::uint32_t) override { positions.push_back(position); }
    void OnVerified(std::uint32_t regionOffset, std::uint32_t done, std::uint32_t count) override
    {
        verified.push_back({regionOffset, done, count});
    }
    void OnEnding() override { ++endings; }
    void OnFinished(const UpdateReport& report) override { finished.push_back(report); }

    std::vector<UpdateStep> steps;
    std::vector<UpdatePlan> plans;
    std::uint32_t blocksErased = 0;
    std::vector<std::uint32_t> positions;
    std::vector<VerifiedRegion> verified;
    int endings = 0;
    std::vector<UpdateReport> finished;
};

struct Outcome {
    UpdateReport report;
    RecordingObserver observer;
    std::vector<std::uint8_t> file;
    bool imageClosed = false;
};

inline Outcome RunUpdate(SimulatedGamepad& pad, const std::vector<std::uint8_t>& file, StopRequested stop = nullptr)
{
    Outcome outcome;
    outcome.file = file;
    TempFile temp(file);
    FirmwareFile image;
    EXPECT_TRUE(image.Open(temp.Path()));
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> headerBytes{};
    std::copy_n(file.begin(), FIRMWARE_HEADER_SIZE, headerBytes.begin());
    FlashUpdate update(pad.protocol, outcome.observer, std::move(stop));
    outcome.report = update.Run(image, zr_firmware_header::Parse(headerBytes));
    outcome.imageClosed = !image.IsOpen();
    return outcome;
}

inline std::vector<std::uint8_t> Image(std::uint32_t imageBytes, std::uint32_t trailingBytes = 0,
                                       std::uint32_t pid = TARGET_GAMEPAD_TYPE)
{
    return MakeSampleImage({.imageBytes = imageBytes, .pid = pid, .trailingBytes = trailingBytes});
}

inline std::vector<std::uint32_t> RegionsQueried(const emulator::GamepadEmulator& gamepad)
{
    std::vector<std::uint32_t> regions;
    for (const auto& record : gamepad.FrameLog())
        if (record.command == CMD_REGION_CRC)
            regions.push_back(record.regionOffset / REGION_SIZE);
    return regions;
}

// The flash holds the image from start_offset on, then erased flash up to
// the end of the last region written.
inline void ExpectFlashHoldsImage(const emulator::GamepadEmulator& gamepad, const std::vector<std::uint8_t>& file)
{
    const auto& settings = gamepad.Settings();
    const std::uint32_t imageBytes =
        static_cast<std::uint32_t>(file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24);
    const std::uint32_t written = imageBytes - settings.startOffset;
    const std::uint32_t regionEnd = (written + REGION_SIZE - 1) / REGION_SIZE * REGION_SIZE;
    const auto flash = gamepad.ReadFlash(0, regionEnd);
    const auto imageStart = file.begin() + FIRMWARE_HEADER_SIZE + settings.startOffset;
    ASSERT_TRUE(std::equal(imageStart, imageStart + written, flash.begin())) << "image bytes";
    EXPECT_TRUE(std::all_of(flash.begin() + written, flash.end(), [](std::uint8_t b) { return b == 0xFF; }))
        << "erased behind the image";
}
