#pragma once
// The gamepad's bootloader as the host sees it over HID: it carries out the
// update commands on an emulated NOR flash and answers them, with the USB and
// device timing of the settings and the faults they stage. Like the
// microcontroller it stands for, it works on one command at a time: a command
// starts once the one before it is done, so every answer comes in the order
// of the commands, and a slow command delays every answer behind it.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "emulator/EmulatorSettings.h"
#include "emulator/NorFlash.h"
#include "platform/hid/emulated/DeviceModel.h"
#include "update/CommandFrame.h"

namespace emulator {

// Writes to flash offsets below this go to a RAM buffer, which only reaches
// the flash with CMD_SAVE_HEAD: the bootloader keeps the firmware's entry
// point invalid until everything else has been written.
inline constexpr std::uint32_t HEAD_BYTES = 8192;

struct FrameRecord {
    std::uint16_t command = 0;
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    std::uint32_t regionOffset = 0; // CMD_REGION_CRC only
    friend bool operator==(const FrameRecord&, const FrameRecord&) = default;
};

class GamepadEmulator final : public platform::hid::emulated::DeviceModel {
public:
    using Clock = std::chrono::steady_clock;
    // `now` tells the moment a report is written; tests pass a clock of their own.
    explicit GamepadEmulator(EmulatorSettings settings, std::function<Clock::time_point()> now = Clock::now);

    platform::hid::emulated::WriteOutcome OnOutputReport(std::span<const std::uint8_t> report) override;

    // Inspection; safe to call from any thread.
    const EmulatorSettings& Settings() const;
    // The flash as it reads back (bit errors included), cut off at its end.
    std::vector<std::uint8_t> ReadFlash(std::uint32_t offset, std::uint32_t length) const;
    std::vector<std::uint8_t> HeadBuffer() const;
    // Every frame of that command, faulted ones included.
    std::uint32_t FramesReceived(std::uint16_t command) const;
    // Every frame in the order received, except CMD_WRITE_DATA frames (only
    // counted, so that memory stays flat however large the image).
    std::vector<FrameRecord> FrameLog() const;
    // True once the device has left: after CMD_END_UPDATE or an unplug fault.
    bool HasLeft() const;
    // Bytes of flash page and head buffer content held in memory.
    std::size_t StoredBytes() const;

private:
    using Duration = platform::hid::emulated::Duration;
    struct Answer;

    Answer CarryOut(const update::CommandFrame& frame);
    Answer EraseBlock(const update::CommandFrame& frame);
    Answer WriteData(const update::CommandFrame& frame);
    Answer SaveHead();
    Answer RegionCrc(const update::CommandFrame& frame);
    const CommandFault* FaultAt(std::uint16_t command, std::uint32_t frameNumber) const;
    void Log(const update::CommandFrame& frame);

    // How long the gamepad works on a command it carries out.
    Duration ServiceTime(std::uint16_t command) const;

    const EmulatorSettings m_settings;
    const std::function<Clock::time_point()> m_now;
    const Duration m_frameTime;
    const Duration m_lateTime;

    mutable std::mutex m_mutex;
    NorFlash m_flash;
    std::array<std::uint8_t, HEAD_BYTES> m_head;
    std::map<std::uint16_t, std::uint32_t> m_framesReceived;
    std::vector<FrameRecord> m_frameLog;
    Clock::time_point m_busyUntil{}; // when the command in hand is done
    bool m_muted = false;
    bool m_stalled = false; // takes no more reports
    bool m_left = false;
    std::optional<platform::hid::ReportBuffer> m_repeat; // an answer to send again with the next frame's
};

} // namespace emulator
