#include "cli/UpdateOutput.h"

#include <chrono>
#include <optional>
#include <string>

#include "cli/Json.h"
#include "cli/OutputLines.h"
#include "cli/ProgressBar.h"
#include "cli/UpdateMessages.h"
#include "platform/sys/Terminal.h"

namespace cli {

namespace {

class HumanOutput final : public UpdateOutput {
public:
    // Quiet: no bar at all, so nothing is formatted for one. A device's
    // lines start with its path, so that several gamepads' lines read apart.
    HumanOutput(bool terminal, bool quiet, std::FILE* out, std::FILE* err, const std::string& device)
        : m_out(out), m_err(err), m_prefix(device.empty() ? std::string() : device + ": ")
    {
        if (!quiet)
            m_bar.emplace(out, terminal, [out] { return platform::sys::TerminalColumns(out); });
    }

    void Notice(std::string_view, std::string_view text) override { Say(text); }

    void Error(ExitStatus, std::string_view message) override
    {
        EndBar();
        PrintLine(m_err, ErrorLine(m_prefix + std::string(message)));
    }

    void OnStep(update::UpdateStep step) override
    {
        switch (step) {
        case update::UpdateStep::Erase:
        case update::UpdateStep::Write:
        case update::UpdateStep::VerifyBody:
        case update::UpdateStep::SaveHead:
        case update::UpdateStep::End:
            Say(StepLine(step));
            break;
        default:
            break;
        }
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        if (m_bar)
            m_bar->Show(m_prefix + "Erased", done * 100ull / count, done == count,
                        [&] { return std::to_string(done) + "/" + std::to_string(count) + " blocks"; });
    }

    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        if (!m_bar)
            return;
        if (written == 0)
            m_rate.Start();
        m_bar->Show(m_prefix + "Written", position, written == total, [&] { return m_rate.Text(written, total); });
    }

    void OnFinished(const update::UpdateReport& report) override
    {
        EndBar();
        if (report.outcome == update::UpdateOutcome::Succeeded)
            Say(MessageOf(report));
        else
            PrintLine(m_err, ErrorLine(m_prefix + MessageOf(report)));
    }

private:
    void Say(std::string_view text)
    {
        if (!m_bar)
            return;
        EndBar();
        PrintLine(m_out, m_prefix + std::string(text));
    }

    void EndBar()
    {
        if (m_bar)
            m_bar->End();
    }

    std::FILE* const m_out;
    std::FILE* const m_err;
    const std::string m_prefix;
    std::optional<ProgressBar> m_bar; // none when quiet
    WriteRateMeter m_rate;
};

class JsonOutput final : public UpdateOutput {
public:
    // Each event of a device's output names the device.
    JsonOutput(std::FILE* out, std::FILE* err, std::string device) : m_out(out), m_err(err), m_device(std::move(device))
    {
    }

    void Notice(std::string_view event, std::string_view text) override
    {
        JsonObject object = Event(event);
        object["message"] = std::string(text);
        Emit(object);
    }

    void Error(ExitStatus status, std::string_view message) override
    {
        JsonObject object = Event("error");
        object["exitStatus"] = ExitCode(status);
        object["message"] = std::string(message);
        Emit(object);
        PrintLine(m_err, ErrorLine(Prefixed(message)));
    }

    void OnStep(update::UpdateStep step) override
    {
        JsonObject object = Event("step");
        object["step"] = IdOf(step);
        Emit(object);
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        JsonObject object = Event("erased");
        object["blocks"] = done;
        object["of"] = count;
        Emit(object);
    }

    // One line per percent, not per chunk: an image has hundreds of thousands.
    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        if (written == 0)
            m_lastPosition = ~0u;
        if (position == m_lastPosition)
            return;
        m_lastPosition = position;
        JsonObject object = Event("progress");
        object["percent"] = position;
        object["bytes"] = written;
        object["of"] = total;
        Emit(object);
    }

    void OnVerified(std::uint32_t regionOffset) override
    {
        JsonObject object = Event("verified");
        object["regionOffset"] = regionOffset;
        Emit(object);
    }

    void OnFinished(const update::UpdateReport& report) override
    {
        JsonObject object = Event("finished");
        object["outcome"] = NameOf(report.outcome);
        object["exitStatus"] = ExitCode(ExitStatusOf(report));
        object["problem"] = NameOf(report.problem);
        object["step"] = IdOf(report.step);
        object["flashOffset"] = report.flashOffset;
        if (report.problem == update::UpdateProblem::VerifyMismatch) {
            object["expectedCrc"] = report.expectedCrc;
            object["reportedCrc"] = report.reportedCrc;
        }
        if (report.problem == update::UpdateProblem::NonZeroReplyType)
            object["replyType"] = report.replyType;
        if (report.firstFault.problem != update::UpdateProblem::None) {
            object["firstProblem"] = NameOf(report.firstFault.problem);
            object["firstStep"] = IdOf(report.firstFault.step);
            object["firstFlashOffset"] = report.firstFault.flashOffset;
            if (report.firstFault.problem == update::UpdateProblem::NonZeroReplyType)
                object["firstReplyType"] = report.firstFault.replyType;
        }
        object["message"] = MessageOf(report);
        Emit(object);
        if (report.outcome != update::UpdateOutcome::Succeeded)
            PrintLine(m_err, ErrorLine(Prefixed(MessageOf(report))));
    }

private:
    JsonObject Event(std::string_view event) const
    {
        JsonObject object = JsonEvent(event);
        if (!m_device.empty())
            object["device"] = m_device;
        return object;
    }

    std::string Prefixed(std::string_view message) const
    {
        return m_device.empty() ? std::string(message) : m_device + ": " + std::string(message);
    }

    void Emit(const JsonObject& object) { PrintLine(m_out, JsonLine(object)); }

    std::FILE* const m_out;
    std::FILE* const m_err;
    const std::string m_device;
    std::uint32_t m_lastPosition = ~0u;
};

} // namespace

std::unique_ptr<UpdateOutput> MakeUpdateOutput(OutputStyle style, bool terminal, std::FILE* out, std::FILE* err,
                                               const std::string& device)
{
    if (style == OutputStyle::Json)
        return std::make_unique<JsonOutput>(out, err, device);
    return std::make_unique<HumanOutput>(terminal, style == OutputStyle::Quiet, out, err, device);
}

} // namespace cli
