/*
 * Passes each call on to the wrapped backend and writes the outcome of opens, claims, writes,
 * reads and discards to the transcript. Open puts a Handle around each handle it hands out, and
 * that Handle reports back through Line. The wrapped call comes first, so a line can tell how it
 * ended. Line writes under a mutex, which keeps lines from several threads from mixing.
 */
#include "platform/hid/TracingHidBackend.h"

#include <cerrno>
#include <system_error>

namespace platform::hid {

class TracingHidBackend::Handle final : public HidHandle {
public:
    Handle(TracingHidBackend& trace, std::unique_ptr<HidHandle> inner, std::string path)
        : m_trace(trace), m_inner(std::move(inner)), m_path(std::move(path))
    {
    }

    std::optional<DeviceIds> Ids() override { return m_inner->Ids(); }
    std::optional<ReportLengths> Lengths() override { return m_inner->Lengths(); }

    bool Write(std::span<const std::uint8_t> report) override
    {
        // The bytes are logged for a failed write too, marked as such.
        const bool written = m_inner->Write(report);
        Say(written ? "out" : "out FAILED", report);
        return written;
    }

    ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) override
    {
        // The line is stamped when the read returns, so its time includes the wait.
        const ReadOutcome outcome = m_inner->Read(report, timeoutMs);
        switch (outcome) {
        case ReadOutcome::Report:
            Say(" in", report);
            break;
        case ReadOutcome::TimedOut:
            Say(" in time-out after " + std::to_string(timeoutMs) + " ms");
            break;
        case ReadOutcome::Failed:
            Say(" in FAILED");
            break;
        }
        return outcome;
    }

    std::size_t DiscardInput(const DroppedReport& dropped) override
    {
        const std::size_t count = m_inner->DiscardInput(dropped);
        // A discard that found nothing leaves no line.
        if (count > 0)
            Say(" in " + std::to_string(count) + " unread discarded");
        return count;
    }

private:
    // With several devices in one transcript, each line names its own.
    void Say(std::string_view what, std::span<const std::uint8_t> bytes = {})
    {
        m_trace.Line(m_trace.m_nameDevices ? m_path + ": " + std::string(what) : std::string(what), bytes);
    }

    // A plain reference: the tracing backend must outlive the handles it opened.
    TracingHidBackend& m_trace;
    std::unique_ptr<HidHandle> m_inner;
    const std::string m_path;
};

TracingHidBackend::TracingHidBackend(HidBackend& inner, std::FILE* transcript, bool nameDevices)
    : m_inner(inner), m_transcript(transcript), m_nameDevices(nameDevices)
{
}

std::vector<InterfaceInfo> TracingHidBackend::ListInterfaces()
{
    return m_inner.ListInterfaces();
}

OpenResult TracingHidBackend::Open(const std::string& path, Access access)
{
    OpenResult result = m_inner.Open(path, access);
    const char* mode = access == Access::ReadWrite ? "read-write" : access == Access::WriteOnly ? "write" : "read";
    Line(std::string("open ") + mode + " " + path + (result.handle ? "" : " FAILED"));
    // The wrapper takes over the inner handle. A failed open goes back unchanged, with the inner
    // backend's error.
    if (result.handle)
        result.handle = std::make_unique<Handle>(*this, std::move(result.handle), path);
    return result;
}

ClaimResult TracingHidBackend::Claim(const std::string& path)
{
    // The claim itself is not wrapped, so its release leaves no line.
    ClaimResult result = m_inner.Claim(path);
    Line("claim " + path + (result.claim ? "" : " FAILED: " + result.systemReason));
    return result;
}

std::unique_ptr<DeviceNotification> TracingHidBackend::Subscribe(DeviceEventTarget& target)
{
    return m_inner.Subscribe(target);
}

void TracingHidBackend::Line(std::string_view what, std::span<const std::uint8_t> bytes)
{
    // Taken before waiting for the lock, so that the stamp is the time of the call and not of its
    // turn to write.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    std::lock_guard lock(m_mutex);
    // The length is given because a string_view need not end in a zero byte.
    std::fprintf(m_transcript, "%11.6f %.*s", seconds, static_cast<int>(what.size()), what.data());
    if (!bytes.empty())
        std::fputs(" ", m_transcript);
    for (const std::uint8_t byte : bytes)
        std::fprintf(m_transcript, " %02X", byte);
    std::fputs("\n", m_transcript);
    // Handed to the system at once, in one piece: a killed run keeps every
    // exchange it made.
    if ((std::fflush(m_transcript) != 0 || std::ferror(m_transcript) != 0) && m_writeFailure.empty())
        m_writeFailure = std::generic_category().message(errno);
}

std::string TracingHidBackend::WriteFailure() const
{
    // Other threads may be setting the text in Line, so it is copied under the same lock.
    std::lock_guard lock(m_mutex);
    return m_writeFailure;
}

} // namespace platform::hid
