#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FlashUpdateRun.h"

namespace update {
namespace {

using emulator::FaultKind;

struct FaultKindCase {
    const char* name;
    FaultKind kind;
    UpdateProblem problem; // how the update must name it when it fails for it
};
const FaultKindCase FAULT_KINDS[] = {
    {"drop", FaultKind::Drop, UpdateProblem::NoAnswer},
    {"mute", FaultKind::Mute, UpdateProblem::NoAnswer},
    {"garbage", FaultKind::Garbage, UpdateProblem::UnexpectedAnswer},
    {"late", FaultKind::Late, UpdateProblem::NoAnswer},
    {"unplug", FaultKind::Unplug, UpdateProblem::GamepadLost},
    {"refuse", FaultKind::Refuse, UpdateProblem::NonZeroReplyType},
    {"refuse-only", FaultKind::RefuseOnly, UpdateProblem::NonZeroReplyType},
};

struct CommandCase {
    const char* name;
    std::uint16_t command;
};
const CommandCase COMMANDS[] = {
    {"layout", CMD_FLASH_LAYOUT}, {"erase", CMD_ERASE_BLOCK},   {"write", CMD_WRITE_DATA},
    {"crc", CMD_REGION_CRC},      {"save-head", CMD_SAVE_HEAD}, {"end", CMD_END_UPDATE},
};

// Six regions: four checked as body, two as head.
constexpr std::uint32_t IMAGE_BYTES = 5 * 4096 + 100;
constexpr std::uint32_t BODY_REGIONS = 4;

// The step a frame of `command` belongs to, counting frames from 1.
UpdateStep StepOf(std::uint16_t command, std::uint32_t frame)
{
    switch (command) {
    case CMD_FLASH_LAYOUT:
        return UpdateStep::Layout;
    case CMD_ERASE_BLOCK:
        return UpdateStep::Erase;
    case CMD_WRITE_DATA:
        return UpdateStep::Write;
    case CMD_REGION_CRC:
        return frame <= BODY_REGIONS ? UpdateStep::VerifyBody : UpdateStep::VerifyHead;
    case CMD_SAVE_HEAD:
        return UpdateStep::SaveHead;
    default:
        return UpdateStep::End;
    }
}

// The first, a middle and the last frame of each command in a run without faults.
std::set<std::uint32_t> FramesToFault(const emulator::GamepadEmulator& clean, std::uint16_t command)
{
    const std::uint32_t count = clean.FramesReceived(command);
    return {1, (count + 1) / 2, count};
}

// Every fault kind on the first, a middle and the last frame of every command,
// on a gamepad that works one command at a time, for as long as a small
// microcontroller's flash takes (the emulator's defaults, among them a
// save-head longer than one read waits): a reported success means the flash
// holds the image, and a failure names the fault where it happened, whatever
// came after it.
TEST(FaultTable, EveryFaultOnEveryCommandEndsTruthfully)
{
    emulator::EmulatorSettings settings;
    settings.lateMs = 500; // later than a read waits, sooner than an erase or a chunk gives up
    const std::vector<std::uint8_t> file = Image(IMAGE_BYTES);
    SimulatedGamepad clean(settings);
    ASSERT_EQ(RunUpdate(clean, file).report.outcome, UpdateOutcome::Succeeded);

    for (const CommandCase& command : COMMANDS) {
        for (const std::uint32_t frame : FramesToFault(*clean.gamepad, command.command)) {
            for (const FaultKindCase& kind : FAULT_KINDS) {
                SCOPED_TRACE(std::string(kind.name) + "=" + command.name + "@" + std::to_string(frame));
                emulator::EmulatorSettings faulty = settings;
                faulty.faults = {{kind.kind, command.command, frame}};
                SimulatedGamepad pad(faulty);
                const Outcome run = RunUpdate(pad, file);
                if (run.report.outcome == UpdateOutcome::Succeeded) {
                    ExpectFlashHoldsImage(*pad.gamepad, file);
                    continue;
                }
                const UpdateEvent& reason =
                    run.report.firstFault.problem != UpdateProblem::None
                        ? run.report.firstFault
                        : UpdateEvent{run.report.problem, run.report.step, run.report.flashOffset};
                EXPECT_EQ(reason.step, StepOf(command.command, frame));
                EXPECT_EQ(reason.problem, kind.problem);
                EXPECT_NE(command.command, CMD_END_UPDATE) << "the end's answer is never waited for";
            }
        }
    }
}

} // namespace
} // namespace update
