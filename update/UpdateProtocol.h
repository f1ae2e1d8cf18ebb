#pragma once
// The bootloader's command operations over the gamepad channel: one frame out,
// then reads until the answer comes or the operation's limit is reached.
// Exchanges are strictly sequential and never overlap: a channel and its
// buffers have one user at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "update/CommandFrame.h"
#include "update/ExchangeRecord.h"
#include "update/GamepadChannel.h"

namespace update {

static_assert(std::is_same_v<FrameBytes, ReportData>, "answers are read whole into the channel's reply buffer");

// Reads a WriteChunk makes before it gives up on the answer.
inline constexpr int WRITE_CHUNK_READS = 20;
// The pause before CMD_END_UPDATE goes out.
inline constexpr std::chrono::milliseconds END_UPDATE_PAUSE{2000};
// How long the answer to a command that keeps the gamepad's flash busy is
// waited for: an erased block's, and a saved head's. Erasing one NOR block
// takes tens to a few hundred milliseconds, a large block up to about two
// seconds; committing the 8 KiB head is an erase and a program of the same
// order. A gamepad silent for five seconds has stopped answering.
inline constexpr std::chrono::milliseconds SLOW_ANSWER_TIMEOUT{5000};

class UpdateProtocol {
public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;

    // `sleep` serves the protocol's pauses; tests pass one that records them.
    explicit UpdateProtocol(GamepadChannel& channel, SleepFunction sleep = DefaultSleep);

    // The four senders build the frame from the same arguments; true when the
    // output report was written. SendFrame/SendFrameCrc hand the first 17 + m
    // frame bytes to GamepadChannel::Send (m: payload bytes copied in), which
    // sends them with the tail of the shared output buffer; the Ex senders
    // send all 64 through GamepadChannel::SendExactly. The Crc senders fill
    // payload_crc.
    bool SendFrame(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
                   std::uint16_t command, std::uint16_t subcommand);
    bool SendFrameCrc(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
                      std::uint16_t command, std::uint16_t subcommand);
    bool SendFrameEx(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
                     std::uint16_t command, std::uint16_t subcommand);
    bool SendFrameCrcEx(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
                        std::uint16_t command, std::uint16_t subcommand);

    // Sends `command` (no checksum), waits waitMs, reads once; on the answer
    // copies min(outLength, 46) answer payload bytes to `out`. Reports that
    // came unread before the request are dropped first, here and in the
    // other operations that read once.
    bool FlashExchange(std::uint8_t command, const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                       std::uint32_t size, std::uint8_t* out, std::uint32_t outLength, std::uint32_t waitMs);
    // Sends CMD_ERASE_BLOCK once and waits for its acknowledgement, skipping
    // every other report, for at most the slow-answer time-out. Ends when the
    // channel fails, and after one read when the frame cannot be written.
    bool EraseBlock(std::uint32_t address, std::uint32_t size);
    // Sends CMD_SAVE_HEAD and reads once, as FlashExchange does with no pause
    // and nothing copied out. The gamepad answers in order and may still be
    // committing the head then: when that read is not the answer, keeps
    // reading past other reports until it comes, the channel fails or the
    // slow-answer time-out passes. The frame is sent once only.
    bool SaveHead();
    // Sends CMD_WRITE_DATA once; true at the first answer within
    // WRITE_CHUNK_READS reads, every other report skipped. A failed channel
    // ends it at once.
    bool WriteChunk(const std::uint8_t* data, std::uint32_t address, std::uint32_t length, std::uint32_t size);
    // Pauses END_UPDATE_PAUSE, sends CMD_END_UPDATE, reads once.
    bool EndUpdate();
    // Asks for the 2-byte model code whatever outLength is; reads once.
    bool ReadDeviceInfo(std::uint8_t* out, std::uint32_t outLength);

    // Reads until `wait` passes with nothing: a report still on its way after
    // a step's last answer (the answer that report stood in for) is seen
    // before the next step. What such reads bring is dropped, and counted as
    // StrayChecksumAnswers when it is one.
    void AwaitLateReports(std::chrono::milliseconds wait);
    // Answers to a region checksum request that came when none was waiting
    // for one: dropped unread before a request, read while another answer
    // was awaited, or caught by AwaitLateReports. Such an answer carries no
    // region, so any checksum read while it was on its way may have been it,
    // standing in for another region's. Counts from construction.
    std::uint32_t StrayChecksumAnswers() const { return m_strayChecksumAnswers; }

    void SetSlowAnswerTimeout(std::chrono::milliseconds timeout) { m_slowAnswerTimeout = timeout; }
    // Told of every command operation as it ends; null for none.
    void SetExchangeWatcher(ExchangeWatcher* watcher) { m_watcher = watcher; }

    // Why the last command operation returned false; None after a success.
    ExchangeFault LastFault() const { return m_lastFault; }
    // With NonZeroReplyType: the reply type of the first such report.
    std::uint16_t LastReplyType() const { return m_lastReplyType; }

    static void DefaultSleep(std::chrono::milliseconds duration);

private:
    bool Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
              std::uint16_t command, std::uint16_t subcommand, bool withCrc, bool wholeFrame);
    // Notes whether the operation's request was written; returns `written`.
    // A read that then times out tells a gamepad that took no request, not
    // one that did not answer.
    bool Taken(bool written);
    // One read into the channel's reply buffer.
    ReportRead ReadIntoInReport();
    // Starts an operation: no fault seen yet.
    void BeginOperation(std::uint16_t command, const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                        std::uint32_t size);
    // Ends an operation: tells the watcher, returns `answered`.
    bool EndOperation(bool answered);
    // Before the request of an operation that reads once: a report that came
    // unread before it (an answer that came after its reader gave up, even
    // hours ago on a channel the presence probe opened) is no answer to it.
    // Operations that read until their answer skip such reports anyway.
    void DiscardUnreadReports();
    // Drops unread reports, sends `command` (no checksum), pauses waitMs and
    // reads once: FlashExchange up to the answer's payload.
    bool SendAndReadOnce(std::uint8_t command, const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                         std::uint32_t size, std::uint32_t waitMs);
    // One read; true when it brought the answer to `command`. Otherwise
    // notes what the read brought instead.
    bool ReceiveReplyTo(std::uint16_t command);
    // Reads, skipping every report that is not the answer to `command`,
    // until it comes (true), the channel fails or the slow-answer time-out
    // from now passes.
    bool ReceiveSlowReplyTo(std::uint16_t command);
    // A read that did not bring the answer to `command`: what it was.
    ExchangeFault FaultOfRead(ReportRead result, std::uint16_t command) const;
    void CopyAnswerPayload(std::uint8_t* out, std::uint32_t outLength);
    // Counts `report` when it answers a checksum request no one waits for.
    void NoteStray(const ReportData& report);

    GamepadChannel& m_channel;
    SleepFunction m_sleep;
    std::chrono::milliseconds m_slowAnswerTimeout = SLOW_ANSWER_TIMEOUT;
    ExchangeFault m_lastFault = ExchangeFault::None;
    std::uint16_t m_lastReplyType = 0;
    bool m_requestNotTaken = false;
    ExchangeWatcher* m_watcher = nullptr;
    ExchangeRecord m_operation;
    std::uint32_t m_strayChecksumAnswers = 0;
    std::chrono::steady_clock::time_point m_operationStart;
};

} // namespace update
