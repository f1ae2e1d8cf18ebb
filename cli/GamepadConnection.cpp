#include "cli/GamepadConnection.h"

#include <cerrno>
#include <system_error>

#include "cli/ExchangeLines.h"
#include "emulator/ChooseHidBackend.h"
#include "platform/sys/Utf8Path.h"

namespace cli {

std::unique_ptr<GamepadConnection> GamepadConnection::Create(const Options& options, ConnectionFailure& failure,
                                                             const Console& console)
{
    std::unique_ptr<GamepadConnection> connection(new GamepadConnection());
    connection->m_protocolSleep = console.protocolSleep;
    if (console.hidDevices && !options.simulate) {
        connection->m_backend = console.hidDevices;
    } else {
        connection->m_chosen = emulator::ChooseHidBackend(options.simulate);
        if (!connection->m_chosen) {
            failure = {ExitStatus::Usage,
                       "This build has no USB HID support for this system; use --simulate for the emulated gamepad."};
            return nullptr;
        }
        connection->m_backend = connection->m_chosen.get();
    }
    if (options.traceFile) {
        connection->m_transcript.reset(platform::sys::OpenFile(*options.traceFile, "w"));
        if (!connection->m_transcript) {
            const std::string reason = std::generic_category().message(errno);
            failure = {ExitStatus::CannotWrite,
                       "Cannot write the transcript file " + *options.traceFile + ": " + reason + "."};
            return nullptr;
        }
        connection->m_transcriptName = *options.traceFile;
        connection->m_tracing =
            std::make_unique<platform::hid::TracingHidBackend>(*connection->m_backend, connection->m_transcript.get(),
                                                               options.SeveralGamepads());
        connection->m_backend = connection->m_tracing.get();
    }
    connection->m_debugOutput = platform::sys::MakeDebugOutput(options.verbosity > 0);
    if (options.verbosity > 1)
        connection->m_exchangeStream = console.err;
    connection->m_hid = std::make_unique<update::GamepadChannel>(*connection->m_backend, *connection->m_debugOutput);
    connection->m_protocol = std::make_unique<update::UpdateProtocol>(*connection->m_hid, connection->m_protocolSleep);
    connection->m_exchangeLines = connection->ExchangeLinesFor("");
    connection->m_protocol->SetExchangeWatcher(connection->m_exchangeLines.get());
    return connection;
}

std::unique_ptr<update::ExchangeWatcher> GamepadConnection::ExchangeLinesFor(const std::string& device) const
{
    if (m_exchangeStream == nullptr)
        return nullptr;
    return std::make_unique<ExchangeLines>(m_exchangeStream, device);
}

std::string GamepadConnection::TranscriptFailure() const
{
    const std::string reason = m_tracing ? m_tracing->WriteFailure() : std::string();
    return reason.empty() ? reason : "Cannot write the transcript file " + m_transcriptName + ": " + reason + ".";
}

} // namespace cli
