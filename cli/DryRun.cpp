/*
 * Runs an update only as far as its plan and tells the user what the rest would do. DryRun calls
 * FlashUpdate's Preview with a PlanRecorder as observer, which keeps the plan that Preview
 * announces. When the report says Succeeded, DryRunText words that plan as one line, with
 * LeastSeconds supplying the time.
 */
#include "cli/DryRun.h"

#include <cstdio>

#include "cli/HexText.h"
#include "cli/UpdateMessages.h"
#include "update/FlashUpdate.h"

namespace cli {

namespace {

// USB full speed: one 1 ms frame takes the request, the next the answer.
constexpr double EXCHANGE_MS = 2;

// The least time the plan takes: its exchanges, the protocol's pauses before
// reading each body region's checksum and before ending the update.
double LeastSeconds(const update::UpdatePlan& plan)
{
    // Widening the first operand makes the whole sum 64 bits wide. With 16 blocks, 100 chunks, 3
    // body regions and 1 head region it comes to 122 exchanges, or 244 ms on the bus.
    const std::uint64_t exchanges =
        std::uint64_t{plan.eraseBlocks} + plan.writeChunks + plan.bodyRegions + plan.headRegions + 2; // save-head, end
    const std::uint64_t pausesMs = std::uint64_t{plan.bodyRegions} * update::BODY_REGION_WAIT_MS +
                                   std::uint64_t{plan.headRegions} * update::HEAD_REGION_WAIT_MS +
                                   static_cast<std::uint64_t>(update::END_UPDATE_PAUSE.count());
    return (static_cast<double>(exchanges) * EXCHANGE_MS + static_cast<double>(pausesMs)) / 1000;
}

class PlanRecorder final : public update::UpdateObserver {
public:
    // Copied, because DryRun reads the plan after Preview has returned.
    void OnPlanned(const update::UpdatePlan& plan) override { planned = plan; }
    update::UpdatePlan planned;
};

} // namespace

std::string DryRunText(const update::UpdatePlan& plan)
{
    // The end is exclusive: 16 blocks of 4096 bytes give 65536, shown as 0x010000.
    const unsigned long long erasedEnd = std::uint64_t{plan.eraseBlocks} * plan.blockBytes;
    char erased[32];
    std::snprintf(erased, sizeof erased, "0x%06llX", erasedEnd);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", LeastSeconds(plan));
    return "Dry run: the update would erase " + std::to_string(plan.eraseBlocks) + " blocks of " +
           std::to_string(plan.blockBytes) + " bytes (flash 0x000000 to " + erased + "), write " +
           std::to_string(plan.writeBytes) + " bytes in " + std::to_string(plan.writeChunks) +
           " chunks from flash offset " + HexText(plan.flashStart, 6) + ", and verify " +
           std::to_string(plan.bodyRegions + plan.headRegions) + " regions: at least " + seconds +
           " s on USB full speed, plus the gamepad's own erase and write times. Nothing was erased or written.";
}

ExitStatus DryRun(update::UpdateProtocol& protocol, UpdateOutput& output, update::FirmwareFile& image,
                  const update::zr_firmware_header& header)
{
    PlanRecorder recorder;
    update::FlashUpdate update(protocol, recorder);
    const update::UpdateReport report = update.Preview(image, header);
    // The recorded plan is used only past this check, as a failed preview may have ended before
    // there was one.
    if (report.outcome != update::UpdateOutcome::Succeeded) {
        output.Error(ExitStatusOf(report), MessageOf(report));
        return ExitStatusOf(report);
    }
    output.Notice("plan", DryRunText(recorder.planned));
    return ExitStatus::Success;
}

} // namespace cli
