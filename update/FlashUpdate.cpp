#include "update/FlashUpdate.h"

#include <algorithm>

#include "update/ByteOrder.h"
#include "update/Crc16.h"

namespace update {

namespace {

constexpr bool Succeeded(const UpdateReport& report)
{
    return report.outcome == UpdateOutcome::Succeeded;
}

std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

UpdateProblem ProblemOf(ExchangeFault fault)
{
    switch (fault) {
    case ExchangeFault::Unexpected:
        return UpdateProblem::UnexpectedAnswer;
    case ExchangeFault::NonZeroReplyType:
        return UpdateProblem::NonZeroReplyType;
    case ExchangeFault::Lost:
        return UpdateProblem::GamepadLost;
    case ExchangeFault::NotTaken:
        return UpdateProblem::CommandNotTaken;
    case ExchangeFault::None:
    case ExchangeFault::Silent:
        break;
    }
    return UpdateProblem::NoAnswer;
}

} // namespace

FlashUpdate::FlashUpdate(UpdateProtocol& protocol, UpdateObserver& observer, StopRequested stopRequested)
    : m_protocol(protocol), m_observer(observer), m_stopRequested(std::move(stopRequested))
{
}

UpdateReport FlashUpdate::Preview(FirmwareFile& image, const zr_firmware_header& header)
{
    m_previewOnly = true;
    const UpdateReport report = Run(image, header);
    m_previewOnly = false;
    return report;
}

UpdateReport FlashUpdate::Run(FirmwareFile& image, const zr_firmware_header& header)
{
    m_firstFault = {};
    m_headUnerased = false;
    const UpdateReport report = Update(image, header);
    image.Close();
    m_observer.OnFinished(report);
    return report;
}

UpdateReport FlashUpdate::Ended(UpdateOutcome outcome, UpdateProblem problem, UpdateStep step,
                                std::uint32_t flashOffset)
{
    return Ended(outcome, UpdateEvent{problem, step, flashOffset});
}

UpdateReport FlashUpdate::Ended(UpdateOutcome outcome, const UpdateEvent& event)
{
    UpdateReport report;
    report.outcome = outcome;
    report.problem = event.problem;
    report.step = event.step;
    report.flashOffset = event.flashOffset;
    report.replyType = event.replyType;
    if (m_firstFault != event)
        report.firstFault = m_firstFault;
    return report;
}

UpdateEvent FlashUpdate::FaultOfLastExchange(UpdateStep step, std::uint32_t flashOffset) const
{
    UpdateEvent event{ProblemOf(m_protocol.LastFault()), step, flashOffset};
    if (event.problem == UpdateProblem::NonZeroReplyType)
        event.replyType = m_protocol.LastReplyType();
    return event;
}

UpdateReport FlashUpdate::ExchangeFailed(UpdateStep step, std::uint32_t flashOffset)
{
    return Ended(UpdateOutcome::Failed, FaultOfLastExchange(step, flashOffset));
}

bool FlashUpdate::ShouldStop()
{
    return m_stopRequested && m_stopRequested();
}

void FlashUpdate::Remember(const UpdateEvent& fault)
{
    if (m_firstFault.problem == UpdateProblem::None)
        m_firstFault = fault;
}

UpdateReport FlashUpdate::Update(FirmwareFile& image, const zr_firmware_header& header)
{
    m_observer.OnStep(UpdateStep::ModelCheck);
    // Refused before anything is sent; an image with no firmware is told
    // once the gamepad's layout is known.
    switch (FaultOfImage(header, image.Size())) {
    case ImageFault::WrongModel:
        return Ended(UpdateOutcome::Refused, UpdateProblem::WrongModel, UpdateStep::ModelCheck);
    case ImageFault::SizeUnknown:
        return Ended(UpdateOutcome::Refused, UpdateProblem::ImageUnreadable, UpdateStep::ModelCheck);
    case ImageFault::TooLarge:
        return Ended(UpdateOutcome::Refused, UpdateProblem::ImageTooLarge, UpdateStep::ModelCheck);
    case ImageFault::Truncated:
        return Ended(UpdateOutcome::Refused, UpdateProblem::ImageTruncated, UpdateStep::ModelCheck);
    case ImageFault::Empty:
    case ImageFault::None:
        break;
    }

    m_observer.OnStep(UpdateStep::Layout);
    if (ShouldStop())
        return Ended(UpdateOutcome::Failed, UpdateProblem::Interrupted, UpdateStep::Layout);
    std::array<std::uint8_t, FlashLayout::BYTES> layoutBytes{};
    const bool answered = m_protocol.FlashExchange(CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, layoutBytes.data(),
                                                   FlashLayout::BYTES, LAYOUT_WAIT_MS);
    if (!answered)
        return ExchangeFailed(UpdateStep::Layout, 0);
    if (header.fileContent == 0)
        return Ended(UpdateOutcome::Failed, UpdateProblem::EmptyImage, UpdateStep::Layout);
    const FlashLayout layout = FlashLayout::Decode(layoutBytes.data());
    if (layout.block_size == 0)
        return Ended(UpdateOutcome::Failed, UpdateProblem::BadLayout, UpdateStep::Layout);
    if (header.fileContent <= layout.start_offset)
        return Ended(UpdateOutcome::Refused, UpdateProblem::ImageDoesNotFit, UpdateStep::Layout);

    Geometry geometry;
    geometry.startOffset = layout.start_offset;
    geometry.blockSize = layout.block_size;
    geometry.writeLength = header.fileContent - layout.start_offset;
    geometry.regionCount = static_cast<std::uint32_t>(CeilDiv(geometry.writeLength, REGION_SIZE));
    // Erase whole verified regions: the region check expects erased flash
    // behind the image up to the region's end, whatever the block size.
    geometry.blockCount =
        static_cast<std::uint32_t>(CeilDiv(std::uint64_t{geometry.regionCount} * REGION_SIZE, geometry.blockSize));
    const std::uint32_t headRegions = std::min(HEAD_REGIONS, geometry.regionCount);
    m_observer.OnPlanned({geometry.blockCount, static_cast<std::uint32_t>(CeilDiv(geometry.writeLength, MAX_PAYLOAD)),
                          geometry.regionCount - headRegions, headRegions, geometry.blockSize, geometry.startOffset,
                          geometry.writeLength});
    if (m_previewOnly)
        return Ended(UpdateOutcome::Succeeded, UpdateProblem::None, UpdateStep::Layout);

    if (UpdateReport report = Erase(geometry); !Succeeded(report))
        return report;
    if (UpdateReport report = Write(image, geometry); !Succeeded(report))
        return report;
    if (UpdateReport report = VerifyRegions(image, geometry, HEAD_REGIONS, geometry.regionCount, BODY_REGION_WAIT_MS,
                                            UpdateStep::VerifyBody);
        !Succeeded(report))
        return report;

    m_observer.OnStep(UpdateStep::SaveHead);
    // Saving the head over flash that may not be erased would commit a
    // corrupt head, and small images have no body region to tell.
    if (m_headUnerased)
        return Ended(UpdateOutcome::Failed, UpdateProblem::HeadNotErased, UpdateStep::SaveHead);
    if (ShouldStop())
        return Ended(UpdateOutcome::Failed, UpdateProblem::Interrupted, UpdateStep::SaveHead);
    // A save-head never answered may still have been carried out: the
    // head's checksums decide, and nothing unverified counts as success.
    if (!m_protocol.SaveHead())
        Remember(FaultOfLastExchange(UpdateStep::SaveHead, 0));
    if (UpdateReport report =
            VerifyRegions(image, geometry, 0, headRegions, HEAD_REGION_WAIT_MS, UpdateStep::VerifyHead);
        !Succeeded(report))
        return report;

    m_observer.OnEnding();
    m_observer.OnStep(UpdateStep::End);
    m_protocol.EndUpdate(); // the gamepad leaves update mode; its answer may never come
    return Ended(UpdateOutcome::Succeeded, UpdateProblem::None, UpdateStep::End);
}

// Every flash offset and count of an update lies within the image's bytes
// and one erase block beyond them; images are refused beyond
// MAX_FIRMWARE_BYTES before any is computed, so none wraps in 32 bits.
static_assert(std::uint64_t{MAX_FIRMWARE_BYTES} * 2 < std::uint64_t{1} << 32);

UpdateReport FlashUpdate::Erase(const Geometry& geometry)
{
    m_observer.OnStep(UpdateStep::Erase);
    for (std::uint32_t block = 0; block < geometry.blockCount; ++block) {
        const std::uint32_t blockOffset = block * geometry.blockSize;
        if (ShouldStop())
            return Ended(UpdateOutcome::Failed, UpdateProblem::Interrupted, UpdateStep::Erase, blockOffset);
        if (m_protocol.EraseBlock(blockOffset, geometry.blockSize)) {
            m_observer.OnErased(block + 1, geometry.blockCount);
            continue;
        }
        // A block not acknowledged ends erasing but not the update: the
        // writes and the region checks tell whether the flash took the image.
        Remember(FaultOfLastExchange(UpdateStep::Erase, blockOffset));
        m_headUnerased = blockOffset < HEAD_FLASH_BYTES;
        break;
    }
    return {};
}

UpdateReport FlashUpdate::Write(FirmwareFile& image, const Geometry& geometry)
{
    m_observer.OnStep(UpdateStep::Write);
    m_observer.OnProgress(0, 0, geometry.writeLength);
    std::uint32_t chunkOffset = 0;
    while (chunkOffset < geometry.writeLength) {
        if (ShouldStop())
            return Ended(UpdateOutcome::Failed, UpdateProblem::Interrupted, UpdateStep::Write, chunkOffset);
        // Chunks end with the image: bytes behind it in the file are not
        // firmware and may lie beyond the erased blocks.
        const std::uint32_t wanted = std::min(MAX_PAYLOAD, geometry.writeLength - chunkOffset);
        const auto read =
            ReadAt(image, FileOffsetOfFlashOffset(geometry.startOffset, chunkOffset), m_ChunkBuffer.data(), wanted);
        if (!read || *read != wanted)
            return Ended(UpdateOutcome::Failed, UpdateProblem::FileReadError, UpdateStep::Write, chunkOffset);
        if (!m_protocol.WriteChunk(m_ChunkBuffer.data(), chunkOffset, wanted, geometry.writeLength))
            return ExchangeFailed(UpdateStep::Write, chunkOffset);
        chunkOffset += wanted;
        const auto position = static_cast<std::uint32_t>(std::uint64_t{chunkOffset} * 100 / geometry.writeLength);
        m_observer.OnProgress(position, chunkOffset, geometry.writeLength);
    }
    return {};
}

UpdateReport FlashUpdate::VerifyRegions(FirmwareFile& image, const Geometry& geometry, std::uint32_t first,
                                        std::uint32_t end, std::uint32_t waitMs, UpdateStep step)
{
    m_observer.OnStep(step);
    // A checksum answer carries no region: one the gamepad sent twice stands
    // in for the next region's, and that region's own comes after it. When
    // answers came that no request waited for, whatever the step read may
    // belong to other regions: its regions are asked once more, and a second
    // time nothing it read is trusted.
    constexpr int CHECK_PASSES = 2;
    for (int pass = 0; pass < CHECK_PASSES; ++pass) {
        const std::uint32_t straysBefore = m_protocol.StrayChecksumAnswers();
        UpdateReport report = CheckRegions(image, geometry, first, end, waitMs, step);
        if (report.problem == UpdateProblem::Interrupted || report.problem == UpdateProblem::FileReadError)
            return report;
        m_protocol.AwaitLateReports(std::chrono::milliseconds(LATE_CHECKSUM_WAIT_MS));
        if (m_protocol.StrayChecksumAnswers() == straysBefore)
            return report;
    }
    return Ended(UpdateOutcome::Failed, UpdateProblem::StrayAnswers, step, first * REGION_SIZE);
}

UpdateReport FlashUpdate::CheckRegions(FirmwareFile& image, const Geometry& geometry, std::uint32_t first,
                                       std::uint32_t end, std::uint32_t waitMs, UpdateStep step)
{
    for (std::uint32_t region = first; region < end; ++region) {
        if (UpdateReport report = VerifyRegion(image, geometry, region * REGION_SIZE, waitMs, step); !Succeeded(report))
            return report;
        m_observer.OnVerified(region * REGION_SIZE, region - first + 1, end - first);
    }
    return {};
}

UpdateReport FlashUpdate::VerifyRegion(FirmwareFile& image, const Geometry& geometry, std::uint32_t regionOffset,
                                       std::uint32_t waitMs, UpdateStep step)
{
    if (ShouldStop())
        return Ended(UpdateOutcome::Failed, UpdateProblem::Interrupted, step, regionOffset);
    const auto query = RegionQuery{regionOffset}.Encode();
    std::array<std::uint8_t, 2> answer{};
    if (!m_protocol.FlashExchange(CMD_REGION_CRC, query.data(), RegionQuery::BYTES, 0, RegionQuery::BYTES,
                                  answer.data(), answer.size(), waitMs))
        return ExchangeFailed(step, regionOffset);

    // The region holds the image bytes written there, then erased flash.
    const std::uint32_t imageBytes = std::min(REGION_SIZE, geometry.writeLength - regionOffset);
    m_RegionBuffer.fill(0xFF);
    const auto read =
        ReadAt(image, FileOffsetOfFlashOffset(geometry.startOffset, regionOffset), m_RegionBuffer.data(), imageBytes);
    if (!read || *read != imageBytes)
        return Ended(UpdateOutcome::Failed, UpdateProblem::FileReadError, step, regionOffset);

    const std::uint16_t expected = Crc16(m_RegionBuffer.data(), m_RegionBuffer.size());
    const std::uint16_t reported = LoadLe16(answer.data());
    if (expected != reported) {
        UpdateReport report = Ended(UpdateOutcome::Failed, UpdateProblem::VerifyMismatch, step, regionOffset);
        report.expectedCrc = expected;
        report.reportedCrc = reported;
        return report;
    }
    return {};
}

} // namespace update
