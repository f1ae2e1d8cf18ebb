/*
 * Plays a gamepad's side of the update protocol in memory: an output report is decoded to a
 * command frame, counted, matched against the staged faults, carried out on the emulated flash and
 * answered with reports that carry a delay. The code does not wait; it reads the time from a
 * function given at construction and works out delays from m_busyUntil, so that commands queue
 * behind one another. OnOutputReport holds the mutex while the steps it calls run without locking,
 * and the methods that inspect changing state take the same mutex.
 */
#include "emulator/GamepadEmulator.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "update/ByteOrder.h"
#include "update/Crc16.h"

namespace emulator {

using platform::hid::ReportBuffer;
using platform::hid::emulated::TimedReport;
using platform::hid::emulated::WriteOutcome;

namespace {

constexpr std::uint16_t REPLY_ANSWER = 0;
// The reply type of the reports the refuse faults send: the updater knows
// no meaning for it and must read past it.
constexpr std::uint16_t REPLY_OTHER_TYPE = 1;
constexpr std::uint8_t GARBAGE_BYTE = 0xEE;

// Rounds to the nearest tick, where a duration_cast would cut the fraction off.
platform::hid::emulated::Duration FromMilliseconds(double milliseconds)
{
    return std::chrono::round<platform::hid::emulated::Duration>(
        std::chrono::duration<double, std::milli>(milliseconds));
}

// The gamepad has only the unnumbered report (ID 0); anything else, or data
// without the frame marker, is not a frame.
std::optional<update::CommandFrame> FrameFromReport(std::span<const std::uint8_t> report)
{
    if (report.empty() || report[0] != 0)
        return std::nullopt;
    // Starts out as zeros, so a short report is padded, and bytes beyond the size of a frame are
    // dropped.
    update::FrameBytes bytes{};
    const std::span<const std::uint8_t> data = report.subspan(1);
    std::copy_n(data.begin(), std::min(data.size(), bytes.size()), bytes.begin());
    return update::CommandFrame::Decode(bytes);
}

// Only payload_len bytes are the sender's: the rest of the report may hold
// whatever an earlier report left there.
std::span<const std::uint8_t> PayloadOf(const update::CommandFrame& frame)
{
    // Needs payload_len to be no larger than the payload array, as first() is undefined beyond it.
    // CarryOut refuses longer lengths before a handler gets here.
    return std::span(frame.payload).first(frame.payload_len);
}

bool PayloadCrcMatches(const update::CommandFrame& frame)
{
    const std::span<const std::uint8_t> payload = PayloadOf(frame);
    return update::Crc16(payload.data(), payload.size()) == frame.payload_crc;
}

update::ReplyFrame Reply(std::uint16_t replyType, std::uint16_t command)
{
    update::ReplyFrame reply;
    reply.reply_type = replyType;
    reply.echo_command = command;
    return reply;
}

// Byte 0 stays 0, the ID of the unnumbered report, and the frame follows from byte 1, the layout
// FrameFromReport takes apart.
ReportBuffer ReportOf(const update::ReplyFrame& reply)
{
    ReportBuffer report{};
    const update::FrameBytes bytes = reply.Encode();
    std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
    return report;
}

ReportBuffer GarbageReport()
{
    ReportBuffer report{};
    // Skips byte 0, so the report ID stays intact and only the frame is spoilt.
    std::fill(report.begin() + 1, report.end(), GARBAGE_BYTE);
    return report;
}

} // namespace

// The result of a command before timing and answer faults are applied: CarryOut fills it in, and
// OnOutputReport makes a timed report of it.
struct GamepadEmulator::Answer {
    update::ReplyFrame reply;
    bool leaves = false;
    // False for a frame the gamepad cannot carry out (beyond its flash, a
    // wrong checksum, an unknown command): it does nothing and says nothing.
    bool acknowledged = true;

    static Answer None()
    {
        Answer none;
        none.acknowledged = false;
        return none;
    }
};

// The later initializers read m_settings, because the parameter has been moved from. Members are
// initialized in the order of their declaration, so m_settings must be declared ahead of those
// that use it.
GamepadEmulator::GamepadEmulator(EmulatorSettings settings, std::function<Clock::time_point()> now)
    : m_settings(std::move(settings)), m_now(std::move(now)), m_frameTime(FromMilliseconds(m_settings.frameMs)),
      m_lateTime(FromMilliseconds(m_settings.lateMs)), m_flash(m_settings.flashSize, m_settings.bitflips)
{
    m_head.fill(0xFF); // as erased flash
}

GamepadEmulator::Duration GamepadEmulator::ServiceTime(std::uint16_t command) const
{
    switch (command) {
    case update::CMD_DEVICE_INFO:
        return FromMilliseconds(m_settings.infoMs);
    case update::CMD_FLASH_LAYOUT:
        return FromMilliseconds(m_settings.layoutMs);
    case update::CMD_ERASE_BLOCK:
        return FromMilliseconds(m_settings.eraseMs);
    case update::CMD_WRITE_DATA:
        return FromMilliseconds(m_settings.writeMs);
    case update::CMD_REGION_CRC:
        return FromMilliseconds(m_settings.crcMs);
    case update::CMD_SAVE_HEAD:
        return FromMilliseconds(m_settings.saveHeadMs);
    case update::CMD_END_UPDATE:
        return FromMilliseconds(m_settings.endMs);
    // OnOutputReport does not get here, since CarryOut has already turned down commands outside
    // this list.
    default:
        return Duration::zero();
    }
}

// The order of the checks gives each fault its effect: stall and unplug fail the write itself,
// mute and drop end before anything is carried out, and the others shape what is sent back.
WriteOutcome GamepadEmulator::OnOutputReport(std::span<const std::uint8_t> report)
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = m_now();
    WriteOutcome outcome;
    if (m_left) {
        outcome.written = false;
        return outcome;
    }
    outcome.writeTime = m_frameTime;
    const std::optional<update::CommandFrame> frame = FrameFromReport(report);
    if (!frame)
        return outcome;

    // Counted and logged before faults are considered, so lost frames use up numbers too. With
    // drop=write@3 the third write is lost, and sending it again makes it number 4, which goes
    // through.
    const std::uint32_t frameNumber = ++m_framesReceived[frame->command];
    Log(*frame);
    const CommandFault* fault = FaultAt(frame->command, frameNumber);
    const auto faultIs = [fault](FaultKind kind) { return fault != nullptr && fault->kind == kind; };
    if (faultIs(FaultKind::Stall))
        m_stalled = true;
    // Tests the lasting flag and not the fault, so that later frames of other commands fail as
    // well.
    if (m_stalled) {
        outcome.written = false;
        outcome.stalled = true;
        return outcome;
    }
    // Being pulled out does not depend on the firmware, so it happens even to a mute device.
    if (faultIs(FaultKind::Unplug)) {
        m_left = true;
        outcome.written = false;
        outcome.leaveAfter = Duration::zero();
        return outcome;
    }
    if (faultIs(FaultKind::Mute))
        m_muted = true;
    if (m_muted || faultIs(FaultKind::Drop))
        return outcome;
    // Sent again as soon as this frame is in, ahead of its own answer.
    if (m_repeat)
        outcome.replies.push_back({*std::exchange(m_repeat, std::nullopt), m_frameTime * 2});

    // The command starts once its report has crossed the wire and the
    // command before it is done; a report it sends crosses the wire back.
    const Clock::time_point starts = std::max(now + m_frameTime, m_busyUntil);
    // Delays count from now. With frame-ms=0 and erase-ms=20, an erase at 0 ms keeps the gamepad
    // busy until 20; a write arriving at 5 starts at 20, is done at 20.25 and gets a delay of
    // 15.25 ms.
    const auto sentAt = [&](Clock::time_point done) { return Duration(done - now) + m_frameTime; };
    if (faultIs(FaultKind::Refuse) || faultIs(FaultKind::RefuseOnly))
        outcome.replies.push_back({ReportOf(Reply(REPLY_OTHER_TYPE, frame->command)), sentAt(starts)});
    // Leaves before CarryOut, so neither the flash nor m_busyUntil changes.
    if (faultIs(FaultKind::RefuseOnly))
        return outcome;
    const Answer answer = CarryOut(*frame);
    if (!answer.acknowledged)
        return outcome;
    // The flash has already changed at this point; the time spent shows only in the reply's delay
    // and in when the next command may start. Frames that were not acknowledged returned above and
    // cost no time.
    m_busyUntil = starts + ServiceTime(frame->command) + (faultIs(FaultKind::Late) ? m_lateTime : Duration::zero());
    TimedReport reply{ReportOf(answer.reply), sentAt(m_busyUntil)};
    if (faultIs(FaultKind::Garbage))
        reply.report = GarbageReport();
    if (answer.leaves) {
        // Set at once, so a report that comes in before the answer is out already fails.
        m_left = true;
        outcome.leaveAfter = reply.delay; // the answer still gets out first
    }
    outcome.replies.push_back(reply);
    // Held until a later frame gets past the checks for stall, unplug, mute and drop, which return
    // before m_repeat is sent.
    if (faultIs(FaultKind::Repeat))
        m_repeat = reply.report;
    return outcome;
}

GamepadEmulator::Answer GamepadEmulator::CarryOut(const update::CommandFrame& frame)
{
    // Has to precede the handlers, which take payload_len bytes out of an array of fixed size.
    if (frame.payload_len > update::MAX_PAYLOAD)
        return Answer::None();
    Answer answer{Reply(REPLY_ANSWER, frame.command)};
    switch (frame.command) {
    case update::CMD_DEVICE_INFO:
        update::StoreLe16(answer.reply.payload.data(), m_settings.model);
        return answer;
    case update::CMD_FLASH_LAYOUT: {
        const auto layout = update::FlashLayout{m_settings.startOffset, m_settings.blockSize}.Encode();
        std::copy(layout.begin(), layout.end(), answer.reply.payload.begin());
        return answer;
    }
    case update::CMD_ERASE_BLOCK:
        return EraseBlock(frame);
    case update::CMD_WRITE_DATA:
        return WriteData(frame);
    case update::CMD_SAVE_HEAD:
        return SaveHead();
    case update::CMD_REGION_CRC:
        return RegionCrc(frame);
    case update::CMD_END_UPDATE:
        answer.leaves = true;
        return answer;
    default:
        return Answer::None();
    }
}

GamepadEmulator::Answer GamepadEmulator::EraseBlock(const update::CommandFrame& frame)
{
    if (!PayloadCrcMatches(frame) || !m_flash.Contains(frame.address, frame.size))
        return Answer::None();
    // Erasing the head's area erases the flash itself, not the head buffer.
    m_flash.Erase(frame.address, frame.size);
    return {Reply(REPLY_ANSWER, update::CMD_ERASE_BLOCK)};
}

GamepadEmulator::Answer GamepadEmulator::WriteData(const update::CommandFrame& frame)
{
    const std::span<const std::uint8_t> data = PayloadOf(frame);
    if (!PayloadCrcMatches(frame) || !m_flash.Contains(frame.address, frame.payload_len))
        return Answer::None();
    // A chunk may straddle the head's end: its first part is the head's.
    const std::uint32_t headPart =
        frame.address < HEAD_BYTES ? std::min<std::uint32_t>(frame.payload_len, HEAD_BYTES - frame.address) : 0;
    // A 40-byte chunk at HEAD_BYTES - 16 leaves 16 bytes in m_head and programs 24 at HEAD_BYTES.
    // Head bytes reach the flash only through SaveHead; until then RegionCrc still sees the
    // flash's earlier content there.
    std::copy_n(data.begin(), headPart, m_head.begin() + frame.address);
    m_flash.Program(frame.address + headPart, data.subspan(headPart));
    return {Reply(REPLY_ANSWER, update::CMD_WRITE_DATA)};
}

GamepadEmulator::Answer GamepadEmulator::SaveHead()
{
    // The flash setting may be smaller than the head, down to 1 byte, so only the part that fits
    // is written.
    const std::uint32_t length = std::min(HEAD_BYTES, m_flash.Size());
    m_flash.Program(0, std::span(m_head).first(length));
    return {Reply(REPLY_ANSWER, update::CMD_SAVE_HEAD)};
}

GamepadEmulator::Answer GamepadEmulator::RegionCrc(const update::CommandFrame& frame)
{
    // Decode reads a whole query, so with a shorter payload it would pick up bytes that are not
    // the sender's.
    if (frame.payload_len < update::RegionQuery::BYTES)
        return Answer::None();
    const update::RegionQuery query = update::RegionQuery::Decode(frame.payload.data());
    if (!m_flash.Contains(query.region_offset, query.region_length))
        return Answer::None();
    const std::vector<std::uint8_t> region = m_flash.Read(query.region_offset, query.region_length);
    Answer answer{Reply(REPLY_ANSWER, update::CMD_REGION_CRC)};
    update::StoreLe16(answer.reply.payload.data(), update::Crc16(region.data(), region.size()));
    return answer;
}

const CommandFault* GamepadEmulator::FaultAt(std::uint16_t command, std::uint32_t frameNumber) const
{
    // One fault at most acts on a frame, the first match in the order of the settings. The pointer
    // leads into m_settings and holds only while the list is unchanged.
    const auto& faults = m_settings.faults;
    const auto fault = std::find_if(faults.begin(), faults.end(), [&](const CommandFault& candidate) {
        return candidate.command == command && candidate.frame == frameNumber;
    });
    return fault == faults.end() ? nullptr : &*fault;
}

void GamepadEmulator::Log(const update::CommandFrame& frame)
{
    // Write frames are still counted, so FramesReceived tells how many came.
    if (frame.command == update::CMD_WRITE_DATA)
        return;
    FrameRecord record{frame.command, frame.address, frame.size};
    // A region query that is too short is still recorded, just without its offset.
    if (frame.command == update::CMD_REGION_CRC && frame.payload_len >= update::RegionQuery::BYTES)
        record.regionOffset = update::RegionQuery::Decode(frame.payload.data()).region_offset;
    m_frameLog.push_back(record);
}

const EmulatorSettings& GamepadEmulator::Settings() const
{
    return m_settings;
}

std::vector<std::uint8_t> GamepadEmulator::ReadFlash(std::uint32_t offset, std::uint32_t length) const
{
    std::lock_guard lock(m_mutex);
    return m_flash.Read(offset, length);
}

std::vector<std::uint8_t> GamepadEmulator::HeadBuffer() const
{
    std::lock_guard lock(m_mutex);
    return {m_head.begin(), m_head.end()};
}

std::uint32_t GamepadEmulator::FramesReceived(std::uint16_t command) const
{
    std::lock_guard lock(m_mutex);
    // Uses find because operator[] would insert an entry and cannot be called on a const map.
    const auto count = m_framesReceived.find(command);
    return count == m_framesReceived.end() ? 0 : count->second;
}

std::vector<FrameRecord> GamepadEmulator::FrameLog() const
{
    std::lock_guard lock(m_mutex);
    return m_frameLog;
}

bool GamepadEmulator::HasLeft() const
{
    std::lock_guard lock(m_mutex);
    // True as soon as an end command is accepted or an unplug fault strikes, even while the last
    // answer's delay is still running.
    return m_left;
}

std::size_t GamepadEmulator::StoredBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_flash.StoredBytes() + m_head.size();
}

} // namespace emulator
