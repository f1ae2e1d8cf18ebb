#pragma once
// What one command operation sent and what came of it, told to whoever
// watches the exchanges (korvan-flash -vv). The transcript stays the
// byte-level record; this is the protocol's view of it.

#include <chrono>
#include <cstdint>
#include <span>

namespace update {

// Why the last command operation did not bring its answer. Later values
// say more about the gamepad than earlier ones: an operation that read
// several times reports the one furthest down that it met.
enum class ExchangeFault {
    None,
    Silent,           // no report came within the operation's limit
    NotTaken,         // the request could not be written, and the gamepad is still there
    Unexpected,       // reports came, but none echoed the command
    NonZeroReplyType, // reports echoed the command with a reply type other than 0
    Lost,             // the channel failed or was not open: the gamepad is gone
};

struct ExchangeRecord {
    std::uint16_t command = 0;
    std::uint32_t address = 0; // the frame's address and size fields
    std::uint32_t size = 0;
    std::span<const std::uint8_t> payload;     // what the frame carried; valid during the call only
    ExchangeFault fault = ExchangeFault::None; // None: answered
    std::uint16_t replyType = 0;               // with NonZeroReplyType
    int reads = 0;
    std::size_t discarded = 0; // reports left unread before the request, dropped
    std::chrono::steady_clock::duration took{};
};

class ExchangeWatcher {
public:
    virtual ~ExchangeWatcher() = default;
    // Called on the operation's thread when it ends, answered or not.
    virtual void OnExchange(const ExchangeRecord& record) = 0;
};

} // namespace update
