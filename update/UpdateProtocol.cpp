/*
 * Carries out each bootloader command as one request frame followed by one or more reads on the
 * shared channel. An operation runs from BeginOperation, which clears the fault state and the
 * record, through a sender and ReceiveReplyTo to EndOperation, which passes the record to the
 * watcher. Answers stay in the channel's reply buffer, where the checks and CopyAnswerPayload look
 * at them, so no other read into it may come in between. A request is never sent again; only reads
 * are repeated.
 */
#include "update/UpdateProtocol.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace update {

UpdateProtocol::UpdateProtocol(GamepadChannel& channel, SleepFunction sleep)
    : m_channel(channel), m_sleep(std::move(sleep))
{
}

void UpdateProtocol::DefaultSleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

bool UpdateProtocol::Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
                          std::uint16_t command, std::uint16_t subcommand, bool withCrc, bool wholeFrame)
{
    // Build tells through `copied` how many payload bytes went into the frame, and a short send is
    // cut there: with 10 copied, 17 + 10 = 27 bytes are handed over.
    std::uint32_t copied = 0;
    const FrameBytes frame =
        CommandFrame::Build(data, length, address, size, command, subcommand, withCrc, copied).Encode();
    if (wholeFrame)
        return m_channel.SendExactly(0, frame);
    return m_channel.Send(std::span<const std::uint8_t>(frame.data(), command_field::PAYLOAD + copied));
}

bool UpdateProtocol::SendFrame(const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                               std::uint32_t size, std::uint16_t command, std::uint16_t subcommand)
{
    return Send(data, length, address, size, command, subcommand, false, false);
}

bool UpdateProtocol::SendFrameCrc(const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                                  std::uint32_t size, std::uint16_t command, std::uint16_t subcommand)
{
    return Send(data, length, address, size, command, subcommand, true, false);
}

bool UpdateProtocol::SendFrameEx(const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                                 std::uint32_t size, std::uint16_t command, std::uint16_t subcommand)
{
    return Send(data, length, address, size, command, subcommand, false, true);
}

bool UpdateProtocol::SendFrameCrcEx(const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                                    std::uint32_t size, std::uint16_t command, std::uint16_t subcommand)
{
    return Send(data, length, address, size, command, subcommand, true, true);
}

bool UpdateProtocol::Taken(bool written)
{
    m_requestNotTaken = !written;
    return written;
}

ReportRead UpdateProtocol::ReadIntoInReport()
{
    return m_channel.Receive(m_channel.InReport());
}

void UpdateProtocol::BeginOperation(std::uint16_t command, const std::uint8_t* data, std::uint32_t length,
                                    std::uint32_t address, std::uint32_t size)
{
    // ReceiveReplyTo only raises the fault until an answer comes, so one left over from the
    // previous operation would hide what happens in this one.
    m_lastFault = ExchangeFault::None;
    m_lastReplyType = 0;
    m_requestNotTaken = false;
    m_operation = {};
    m_operation.command = command;
    m_operation.address = address;
    m_operation.size = size;
    // The record refers to the caller's bytes without copying them, so `data` must stay valid
    // until EndOperation has told the watcher.
    if (data != nullptr)
        m_operation.payload = std::span(data, std::min(length, MAX_PAYLOAD));
    // Read only when there is a watcher. It must not be set between here and EndOperation, or
    // `took` would count from an older start.
    if (m_watcher != nullptr)
        m_operationStart = std::chrono::steady_clock::now();
}

bool UpdateProtocol::EndOperation(bool answered)
{
    if (m_watcher != nullptr) {
        m_operation.fault = answered ? ExchangeFault::None : m_lastFault;
        m_operation.replyType = m_lastReplyType;
        m_operation.took = std::chrono::steady_clock::now() - m_operationStart;
        // The watcher runs inside the operation and delays its return. Starting another operation
        // from there would overwrite m_operation.
        m_watcher->OnExchange(m_operation);
    }
    return answered;
}

void UpdateProtocol::DiscardUnreadReports()
{
    // Must follow BeginOperation, which resets the record and would wipe this count.
    m_operation.discarded = m_channel.DiscardInput([this](const ReportData& report) { NoteStray(report); });
}

void UpdateProtocol::NoteStray(const ReportData& report)
{
    if (IsReplyTo(report, CMD_REGION_CRC))
        ++m_strayChecksumAnswers;
}

void UpdateProtocol::AwaitLateReports(std::chrono::milliseconds wait)
{
    // Bounded: a gamepad that never stops sending is left to the next step.
    constexpr int MOST_LATE_REPORTS = 64;
    // Each report starts the wait anew, so the total can exceed `wait`: at 50 ms, 64 reads may
    // take about 3.2 s.
    ReportData report{};
    for (int read = 0; read < MOST_LATE_REPORTS &&
                       m_channel.Receive(report, static_cast<std::uint32_t>(wait.count())) == ReportRead::Report;
         ++read)
        NoteStray(report);
}

bool UpdateProtocol::ReceiveReplyTo(std::uint16_t command)
{
    ++m_operation.reads;
    const ReportRead result = ReadIntoInReport();
    // The buffer is examined only after a report has come, since after a time-out it may still
    // hold an earlier answer to the same command.
    if (result == ReportRead::Report && IsReplyTo(m_channel.InReport(), command)) {
        m_lastFault = ExchangeFault::None;
        return true;
    }
    // While a checksum is awaited, a checksum answer has already been accepted above, so there is
    // none left to count.
    if (result == ReportRead::Report && command != CMD_REGION_CRC)
        NoteStray(m_channel.InReport());
    const ExchangeFault fault = FaultOfRead(result, command);
    // Silence after a stray report does not hide that the gamepad was
    // talking, and the first non-zero reply type seen is the one reported.
    if (fault == ExchangeFault::NonZeroReplyType && m_lastFault != ExchangeFault::NonZeroReplyType)
        m_lastReplyType = ReplyTypeOf(m_channel.InReport());
    // Keeps the largest fault seen, so the order of the ExchangeFault enumerators matters: Silent
    // after Unexpected leaves Unexpected. The loops that stop on Lost need it to rank highest.
    m_lastFault = std::max(m_lastFault, fault);
    return false;
}

ExchangeFault UpdateProtocol::FaultOfRead(ReportRead result, std::uint16_t command) const
{
    if (result == ReportRead::Gone)
        return ExchangeFault::Lost;
    // A failed write counts only when nothing came; a report read after one is still judged by its
    // contents.
    if (result == ReportRead::TimedOut)
        return m_requestNotTaken ? ExchangeFault::NotTaken : ExchangeFault::Silent;
    return EchoesWithNonZeroReplyType(m_channel.InReport(), command) ? ExchangeFault::NonZeroReplyType
                                                                     : ExchangeFault::Unexpected;
}

void UpdateProtocol::CopyAnswerPayload(std::uint8_t* out, std::uint32_t outLength)
{
    // An outLength of 100 copies 46 bytes and leaves the rest of `out` as it was.
    const std::uint32_t count = std::min(outLength, MAX_PAYLOAD);
    if (out != nullptr && count > 0)
        std::memcpy(out, &m_channel.InReport()[reply_field::PAYLOAD], count);
}

bool UpdateProtocol::ReceiveSlowReplyTo(std::uint16_t command)
{
    // Every report that is not the answer is skipped; only a failed channel,
    // which never brings one, ends the wait before its bound.
    const auto deadline = std::chrono::steady_clock::now() + m_slowAnswerTimeout;
    // The deadline is checked after a read, so at least one read is made even with a time-out of
    // 0, and the last may run past the deadline.
    while (!ReceiveReplyTo(command)) {
        if (m_lastFault == ExchangeFault::Lost || std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    return true;
}

bool UpdateProtocol::SendAndReadOnce(std::uint8_t command, const std::uint8_t* data, std::uint32_t length,
                                     std::uint32_t address, std::uint32_t size, std::uint32_t waitMs)
{
    // Has to come before the request; dropping reports afterwards could drop the answer itself.
    DiscardUnreadReports();
    Taken(SendFrame(data, length, address, size, command, 0));
    m_sleep(std::chrono::milliseconds(waitMs));
    return ReceiveReplyTo(command);
}

bool UpdateProtocol::FlashExchange(std::uint8_t command, const std::uint8_t* data, std::uint32_t length,
                                   std::uint32_t address, std::uint32_t size, std::uint8_t* out,
                                   std::uint32_t outLength, std::uint32_t waitMs)
{
    BeginOperation(command, data, length, address, size);
    // On failure `out` is not touched.
    if (!SendAndReadOnce(command, data, length, address, size, waitMs))
        return EndOperation(false);
    CopyAnswerPayload(out, outLength);
    return EndOperation(true);
}

bool UpdateProtocol::EraseBlock(std::uint32_t address, std::uint32_t size)
{
    BeginOperation(CMD_ERASE_BLOCK, nullptr, 0, address, size);
    // An unwritten frame brings no acknowledgement, so the slow wait is skipped.
    if (!Taken(SendFrameCrc(nullptr, 0, address, size, CMD_ERASE_BLOCK, 0))) {
        // One read tells a gamepad gone from one that takes no reports.
        ++m_operation.reads;
        // Whatever this read brings is dropped, even a reply to an erase; only Gone makes a
        // difference.
        ReportData report{};
        m_lastFault = m_channel.Receive(report) == ReportRead::Gone ? ExchangeFault::Lost : ExchangeFault::NotTaken;
        return EndOperation(false);
    }
    return EndOperation(ReceiveSlowReplyTo(CMD_ERASE_BLOCK));
}

bool UpdateProtocol::SaveHead()
{
    BeginOperation(CMD_SAVE_HEAD, nullptr, 0, 0, 0);
    // The slow wait below continues the same operation: its reads add to the same count, and the
    // first read's fault stands unless the answer clears it.
    if (SendAndReadOnce(CMD_SAVE_HEAD, nullptr, 0, 0, 0, 0))
        return EndOperation(true);
    // The one read came too soon for a gamepad still committing the head.
    return EndOperation(m_lastFault != ExchangeFault::Lost && ReceiveSlowReplyTo(CMD_SAVE_HEAD));
}

bool UpdateProtocol::WriteChunk(const std::uint8_t* data, std::uint32_t address, std::uint32_t length,
                                std::uint32_t size)
{
    BeginOperation(CMD_WRITE_DATA, data, length, address, size);
    Taken(SendFrameCrcEx(data, length, address, size, CMD_WRITE_DATA, 0));
    // The fault is None at this point, so the first read is always made. A failed write does not
    // stop the loop; if nothing comes, the fault ends as NotTaken.
    for (int read = 0; read < WRITE_CHUNK_READS && m_lastFault != ExchangeFault::Lost; ++read)
        if (ReceiveReplyTo(CMD_WRITE_DATA))
            return EndOperation(true);
    return EndOperation(false);
}

bool UpdateProtocol::EndUpdate()
{
    BeginOperation(CMD_END_UPDATE, nullptr, 0, 0, 0);
    // The pause falls inside the operation, so `took` includes it. Discarding after it also drops
    // reports that came during the pause.
    m_sleep(END_UPDATE_PAUSE);
    DiscardUnreadReports();
    Taken(SendFrame(nullptr, 0, 0, 0, CMD_END_UPDATE, 0));
    return EndOperation(ReceiveReplyTo(CMD_END_UPDATE));
}

bool UpdateProtocol::ReadDeviceInfo(std::uint8_t* out, std::uint32_t outLength)
{
    BeginOperation(CMD_DEVICE_INFO, nullptr, 0, 0, 2);
    DiscardUnreadReports();
    Taken(SendFrameEx(nullptr, 2, 0, 2, CMD_DEVICE_INFO, 0));
    if (!ReceiveReplyTo(CMD_DEVICE_INFO))
        return EndOperation(false);
    // outLength limits only this copy: with 4, the two payload bytes behind the model code are
    // copied as well.
    CopyAnswerPayload(out, outLength);
    return EndOperation(true);
}

} // namespace update
