#include "cli/UpdateOutput.h"

#include <chrono>
#include <optional>
#include <string>

#include "cli/Json.h"
#include "cli/ProgressBar.h"
#include "cli/UpdateMessages.h"
#include "platform/sys/Terminal.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

void PrintLine(std::FILE* stream, std::string_view text)
{
    std::fprintf(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stream);
}

std::string ErrorLine(std::string_view message)
{
    return "korvan-flash: " + std::string(message);
}

class HumanOutput final : public UpdateOutput {
public:
    // Quiet: no bar at all, so nothing is formatted for one.
    HumanOutput(bool terminal, bool quiet, std::FILE* out, std::FILE* err) : m_out(out), m_err(err)
    {
        if (!quiet)
            m_bar.emplace(out, terminal, [out] { return platform::sys::TerminalColumns(out); });
    }

    void Notice(std::string_view, std::string_view text) override { Say(text); }

    void Error(ExitStatus, std::string_view message) override
    {
        EndBar();
        PrintLine(m_err, ErrorLine(message));
    }

    void OnStep(UpdateStep step) override
    {
        switch (step) {
        case UpdateStep::Erase:
        case UpdateStep::Write:
        case UpdateStep::VerifyBody:
        case UpdateStep::SaveHead:
        case UpdateStep::End: {
            std::string line(NameOf(step));
            line[0] = static_cast<char>(line[0] - 'a' + 'A');
            Say(line + (step == UpdateStep::End ? " (the gamepad restarts in 2 s)..." : "..."));
            break;
        }
        default:
            break;
        }
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        if (m_bar)
            m_bar->Show("Erased", done * 100ull / count, done == count,
                        [&] { return std::to_string(done) + "/" + std::to_string(count) + " blocks"; });
    }

    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        if (!m_bar)
            return;
        if (written == 0)
            m_writeStart = Clock::now();
        m_bar->Show("Written", position, written == total, [&] { return WriteRate(written, total); });
    }

    void OnFinished(const UpdateReport& report) override
    {
        EndBar();
        if (report.outcome == UpdateOutcome::Succeeded)
            Say(MessageOf(report));
        else
            PrintLine(m_err, ErrorLine(MessageOf(report)));
    }

private:
    void Say(std::string_view text)
    {
        if (!m_bar)
            return;
        EndBar();
        PrintLine(m_out, text);
    }

    void EndBar()
    {
        if (m_bar)
            m_bar->End();
    }

    std::string WriteRate(std::uint32_t written, std::uint32_t total) const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - m_writeStart).count();
        if (written == 0 || seconds <= 0)
            return {};
        const double rate = written / seconds;
        const auto left = static_cast<unsigned>((total - written) / rate + 0.5);
        char text[64];
        std::snprintf(text, sizeof text, "%7.1f KiB/s  %u:%02u left", rate / 1024, left / 60, left % 60);
        return text;
    }

    std::FILE* const m_out;
    std::FILE* const m_err;
    std::optional<ProgressBar> m_bar; // none when quiet
    Clock::time_point m_writeStart = Clock::now();
};

class JsonOutput final : public UpdateOutput {
public:
    JsonOutput(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    void Notice(std::string_view event, std::string_view text) override
    {
        JsonObject object = JsonEvent(event);
        object["message"] = std::string(text);
        Emit(object);
    }

    void Error(ExitStatus status, std::string_view message) override
    {
        JsonObject object = JsonEvent("error");
        object["exitStatus"] = ExitCode(status);
        object["message"] = std::string(message);
        Emit(object);
        PrintLine(m_err, ErrorLine(message));
    }

    void OnStep(UpdateStep step) override
    {
        JsonObject object = JsonEvent("step");
        object["step"] = IdOf(step);
        Emit(object);
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        JsonObject object = JsonEvent("erased");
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
        JsonObject object = JsonEvent("progress");
        object["percent"] = position;
        object["bytes"] = written;
        object["of"] = total;
        Emit(object);
    }

    void OnVerified(std::uint32_t regionOffset) override
    {
        JsonObject object = JsonEvent("verified");
        object["regionOffset"] = regionOffset;
        Emit(object);
    }

    void OnFinished(const UpdateReport& report) override
    {
        JsonObject object = JsonEvent("finished");
        object["outcome"] = NameOf(report.outcome);
        object["exitStatus"] = ExitCode(ExitStatusOf(report));
        object["problem"] = NameOf(report.problem);
        object["step"] = IdOf(report.step);
        object["flashOffset"] = report.flashOffset;
        if (report.problem == UpdateProblem::VerifyMismatch) {
            object["expectedCrc"] = report.expectedCrc;
            object["reportedCrc"] = report.reportedCrc;
        }
        if (report.firstFault.problem != UpdateProblem::None) {
            object["firstProblem"] = NameOf(report.firstFault.problem);
            object["firstStep"] = IdOf(report.firstFault.step);
            object["firstFlashOffset"] = report.firstFault.flashOffset;
        }
        object["message"] = MessageOf(report);
        Emit(object);
        if (report.outcome != UpdateOutcome::Succeeded)
            PrintLine(m_err, ErrorLine(MessageOf(report)));
    }

private:
    void Emit(const JsonObject& object) { PrintLine(m_out, JsonLine(object)); }

    std::FILE* const m_out;
    std::FILE* const m_err;
    std::uint32_t m_lastPosition = ~0u;
};

} // namespace

std::unique_ptr<UpdateOutput> MakeUpdateOutput(OutputStyle style, bool terminal, std::FILE* out, std::FILE* err)
{
    if (style == OutputStyle::Json)
        return std::make_unique<JsonOutput>(out, err);
    return std::make_unique<HumanOutput>(terminal, style == OutputStyle::Quiet, out, err);
}

} // namespace cli
