/*
 * Builds one run's stack of HID layers from the bottom up: transcript file, backend, optional
 * tracing wrapper, debug output, channel, protocol and exchange watcher. Later layers are
 * constructed on references to earlier ones, so the order of steps in Create matters. The first
 * step that fails fills `failure` and returns null, and the half-built connection is destroyed
 * with what it already owns. Afterwards the connection can still make watchers for further
 * gamepads and report a transcript that went wrong.
 */
#include "cli/GamepadConnection.h"

#include "cli/ExchangeLines.h"
#include "emulator/ChooseHidBackend.h"
#include "platform/sys/Utf8Path.h"
#include "platform/sys/WrittenFile.h"

namespace cli {

namespace {

// Problems the user can solve get a remedy of their own; None and Other fall through to the
// system's reason.
std::string TranscriptRefusal(const std::string& name, const platform::sys::WrittenFile& refused)
{
    switch (refused.problem) {
    case platform::sys::WriteProblem::Exists:
        return "The transcript file " + name + " already exists; add --force to overwrite it.";
    case platform::sys::WriteProblem::Link:
        return "The transcript file " + name + " is a symbolic link, which is not followed; name the file itself.";
    case platform::sys::WriteProblem::NotRegularFile:
        return "The transcript file " + name + " is not a regular file; name a new file.";
    case platform::sys::WriteProblem::None:
    case platform::sys::WriteProblem::Other:
        break;
    }
    return "Cannot write the transcript file " + name + ": " + refused.systemReason + ".";
}

} // namespace

std::unique_ptr<GamepadConnection> GamepadConnection::Create(const Options& options, ConnectionFailure& failure,
                                                             const Console& console)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<GamepadConnection> connection(new GamepadConnection());
    // The transcript first: a name that cannot take it ends the run before
    // any gamepad is looked for or opened.
    if (options.traceFile) {
        const std::string& name = *options.traceFile;
        platform::sys::WrittenFile transcript =
            platform::sys::CreateWrittenFile(platform::sys::PathFromUtf8(name), options.force,
                                             platform::sys::WrittenAs::Text);
        if (!transcript.file) {
            failure = {ExitStatus::CannotWrite, TranscriptRefusal(name, transcript)};
            return nullptr;
        }
        connection->m_transcript = std::move(transcript.file);
        connection->m_transcriptName = name;
    }
    connection->m_protocolSleep = console.protocolSleep;
    // The console's devices are only borrowed: m_chosen stays null and their owner must keep them
    // alive as long as the connection. --simulate wins over them.
    if (console.hidDevices && !options.simulate) {
        connection->m_backend = console.hidDevices;
    } else {
        std::string systemFailure;
        connection->m_chosen = emulator::ChooseHidBackend(options.simulate, systemFailure);
        if (!connection->m_chosen && !systemFailure.empty()) {
            // The system refused its HID functions: no gamepad can be found.
            failure = {ExitStatus::NoGamepad, systemFailure};
            return nullptr;
        }
        // No backend and no reason from the system: this build simply has none to offer, which
        // counts as a usage error.
        if (!connection->m_chosen) {
            failure = {ExitStatus::Usage,
                       "This build has no USB HID support for this system; use --simulate for the emulated gamepad."};
            return nullptr;
        }
        connection->m_backend = connection->m_chosen.get();
    }
    // The wrapper keeps a reference to the backend chosen above, then takes its place in
    // m_backend. This must happen before the channel is built, or the channel would bypass the
    // transcript.
    if (connection->m_transcript) {
        connection->m_tracing =
            std::make_unique<platform::hid::TracingHidBackend>(*connection->m_backend, connection->m_transcript.get(),
                                                               options.SeveralGamepads());
        connection->m_backend = connection->m_tracing.get();
    }
    connection->m_debugOutput = platform::sys::MakeDebugOutput(options.verbosity > 0);
    // Set before ExchangeLinesFor is called below, which returns null while the stream is null.
    // One -v gives debug output alone, two give both.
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
    // Without a transcript there is no wrapper to ask, and the empty reason is returned as it is.
    const std::string reason = m_tracing ? m_tracing->WriteFailure() : std::string();
    return reason.empty() ? reason : "Cannot write the transcript file " + m_transcriptName + ": " + reason + ".";
}

} // namespace cli
