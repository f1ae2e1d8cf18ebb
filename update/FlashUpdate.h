#pragma once
// The flash update: checks the image against the gamepad, erases, writes the
// image in chunks while reporting progress, verifies every written region
// against the gamepad's checksums, has the head saved and verified, and ends
// the update on the gamepad.

#include <array>
#include <cstdint>
#include <functional>

#include "update/FirmwareFile.h"
#include "update/FirmwareHeader.h"
#include "update/UpdateProtocol.h"
#include "update/UpdateReport.h"

namespace update {

// Pauses before the answers are read.
inline constexpr std::uint32_t LAYOUT_WAIT_MS = 16;
inline constexpr std::uint32_t BODY_REGION_WAIT_MS = 20;
inline constexpr std::uint32_t HEAD_REGION_WAIT_MS = 0;
// How long a step's end waits for a checksum answer still on its way: as long
// as a region's checksum is given before it is read.
inline constexpr std::uint32_t LATE_CHECKSUM_WAIT_MS = BODY_REGION_WAIT_MS;
// Regions at the start of the flash that hold the head.
inline constexpr std::uint32_t HEAD_REGIONS = 2;
inline constexpr std::uint32_t HEAD_FLASH_BYTES = HEAD_REGIONS * REGION_SIZE;

// Asked between exchanges, never between a command and its answer: true
// when the update is to stop there.
using StopRequested = std::function<bool()>;

class FlashUpdate {
public:
    FlashUpdate(UpdateProtocol& protocol, UpdateObserver& observer, StopRequested stopRequested = nullptr);

    // Runs one update of `image` (whose header is `header`) and closes the
    // image at every end. The observer hears of every step and of the end.
    UpdateReport Run(FirmwareFile& image, const zr_firmware_header& header);
    // The same up to the plan: the image checked against the gamepad, its
    // flash layout asked and the plan told (OnPlanned); nothing is erased or
    // written. Succeeded at the layout step when the update could go on.
    UpdateReport Preview(FirmwareFile& image, const zr_firmware_header& header);

private:
    struct Geometry {
        std::uint32_t startOffset = 0;
        std::uint32_t blockSize = 0;
        std::uint32_t writeLength = 0;
        std::uint32_t regionCount = 0; // 4096-byte regions holding written bytes
        std::uint32_t blockCount = 0;  // erase blocks covering those regions
    };

    UpdateReport Update(FirmwareFile& image, const zr_firmware_header& header);
    UpdateReport Erase(const Geometry& geometry);
    UpdateReport Write(FirmwareFile& image, const Geometry& geometry);
    // Checks regions [first, end) as `step`, trusting no checksum that may
    // have been another region's.
    UpdateReport VerifyRegions(FirmwareFile& image, const Geometry& geometry, std::uint32_t first, std::uint32_t end,
                               std::uint32_t waitMs, UpdateStep step);
    // Asks each region's checksum once and compares it with the image's.
    UpdateReport CheckRegions(FirmwareFile& image, const Geometry& geometry, std::uint32_t first, std::uint32_t end,
                              std::uint32_t waitMs, UpdateStep step);
    UpdateReport VerifyRegion(FirmwareFile& image, const Geometry& geometry, std::uint32_t regionOffset,
                              std::uint32_t waitMs, UpdateStep step);
    UpdateReport Ended(UpdateOutcome outcome, UpdateProblem problem, UpdateStep step, std::uint32_t flashOffset = 0);
    UpdateReport Ended(UpdateOutcome outcome, const UpdateEvent& event);
    // The command operation that just failed, for the reason the protocol saw.
    UpdateEvent FaultOfLastExchange(UpdateStep step, std::uint32_t flashOffset) const;
    // The end of a run whose command operation just failed.
    UpdateReport ExchangeFailed(UpdateStep step, std::uint32_t flashOffset);
    // Whether the caller asks the update to stop here.
    bool ShouldStop();
    // Keeps the first fault of a run that goes on after it.
    void Remember(const UpdateEvent& fault);

    // Per run.
    UpdateEvent m_firstFault;
    bool m_headUnerased = false;
    bool m_previewOnly = false;

    UpdateProtocol& m_protocol;
    UpdateObserver& m_observer;
    StopRequested m_stopRequested;
    std::array<std::uint8_t, MAX_PAYLOAD> m_ChunkBuffer{};
    std::array<std::uint8_t, REGION_SIZE> m_RegionBuffer{};
};

} // namespace update
