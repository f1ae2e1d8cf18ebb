#pragma once
// The HID side of one korvan-flash run: the system's HID devices or the
// emulated gamepads, an optional transcript of the reports, and a channel
// with the protocol on top. Several gamepads updated at once each get a
// channel of their own on the same backend.

#include <cstdio>
#include <memory>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "platform/hid/TracingHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "platform/sys/OwnedFile.h"
#include "update/GamepadChannel.h"
#include "update/UpdateProtocol.h"

namespace cli {

// Why a run cannot start: no HID support in this build (a usage error), the
// system's HID functions missing (NoGamepad), a transcript file that cannot be
// written (CannotWrite).
struct ConnectionFailure {
    ExitStatus status = ExitStatus::Usage;
    std::string message; // one line
};

class GamepadConnection {
public:
    // Null with `failure` set when the run cannot start. The console's HID
    // devices, when given, stand in for the system's; its protocol sleep
    // serves every protocol of the run.
    static std::unique_ptr<GamepadConnection> Create(const Options& options, ConnectionFailure& failure,
                                                     const Console& console);

    platform::hid::HidBackend& Backend() { return *m_backend; }
    platform::sys::DebugOutput& Debug() { return *m_debugOutput; }
    update::GamepadChannel& Hid() { return *m_hid; }
    update::UpdateProtocol& Protocol() { return *m_protocol; }
    const update::UpdateProtocol::SleepFunction& ProtocolSleep() const { return m_protocolSleep; }
    // With -vv: what tells the exchanges of a protocol on the gamepad at
    // `device` ("" when there is one gamepad); null otherwise.
    std::unique_ptr<update::ExchangeWatcher> ExchangeLinesFor(const std::string& device) const;
    // One line when a transcript line could not be written; empty otherwise.
    std::string TranscriptFailure() const;

private:
    GamepadConnection() = default;

    // Declared in the order of construction: the channel and the transcript
    // go before the backends they use.

    update::UpdateProtocol::SleepFunction m_protocolSleep;
    std::unique_ptr<platform::hid::HidBackend> m_chosen; // the emulated bus or the system's devices
    platform::sys::OwnedFile m_transcript;
    std::unique_ptr<platform::hid::TracingHidBackend> m_tracing;
    platform::hid::HidBackend* m_backend = nullptr;
    std::unique_ptr<platform::sys::DebugOutput> m_debugOutput;
    std::unique_ptr<update::GamepadChannel> m_hid;
    std::unique_ptr<update::ExchangeWatcher> m_exchangeLines;
    std::unique_ptr<update::UpdateProtocol> m_protocol;
    std::FILE* m_exchangeStream = nullptr; // -vv: where exchange lines go
    std::string m_transcriptName;
};

} // namespace cli
