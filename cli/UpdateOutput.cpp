#include "cli/UpdateOutput.h"

#include <chrono>
#include <string>

#include "cli/Json.h"
#include "cli/UpdateMessages.h"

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
    HumanOutput(bool terminal, bool quiet, std::FILE* out, std::FILE* err)
        : m_terminal(terminal), m_quiet(quiet), m_out(out), m_err(err)
    {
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
        ShowBar("Erased", done * 100ull / count, std::to_string(done) + "/" + std::to_string(count) + " blocks",
                done == count);
    }

    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        if (written == 0)
            m_writeStart = Clock::now();
        ShowBar("Written", position, WriteRate(written, total), written == total);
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
        if (m_quiet)
            return;
        EndBar();
        PrintLine(m_out, text);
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

    // A bar redrawn in place on a terminal; elsewhere a line every tenth.
    void ShowBar(std::string_view label, std::uint64_t percent, const std::string& detail, bool last)
    {
        if (m_quiet)
            return;
        if (!m_terminal) {
            if (percent / 10 != m_lastTenth || last) {
                m_lastTenth = percent / 10;
                PrintLine(m_out, std::string(label) + " " + std::to_string(percent) + "%");
            }
            if (last)
                m_lastTenth = ~0ull;
            return;
        }
        const auto now = Clock::now();
        if (percent == m_lastPercent && now - m_lastDraw < std::chrono::milliseconds(100) && !last)
            return;
        m_lastPercent = percent;
        m_lastDraw = now;
        constexpr int WIDTH = 30;
        const auto filled = static_cast<int>(percent * WIDTH / 100);
        std::fprintf(m_out, "\r  %-8.*s [%s%s] %3u%%  %s\x1b[K", static_cast<int>(label.size()), label.data(),
                     std::string(filled, '#').c_str(), std::string(WIDTH - filled, '.').c_str(),
                     static_cast<unsigned>(percent), detail.c_str());
        std::fflush(m_out);
        m_barShown = true;
        if (last)
            EndBar();
    }

    void EndBar()
    {
        if (!m_barShown)
            return;
        std::fputs("\n", m_out);
        std::fflush(m_out);
        m_barShown = false;
        m_lastPercent = ~0ull;
    }

    const bool m_terminal;
    const bool m_quiet;
    std::FILE* const m_out;
    std::FILE* const m_err;
    bool m_barShown = false;
    std::uint64_t m_lastPercent = ~0ull;
    std::uint64_t m_lastTenth = ~0ull;
    Clock::time_point m_lastDraw{};
    Clock::time_point m_writeStart = Clock::now();
};

class JsonOutput final : public UpdateOutput {
public:
    JsonOutput(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    void Notice(std::string_view event, std::string_view text) override
    {
        Emit(JsonObject().Add("event", event).Add("message", text));
    }

    void Error(ExitStatus status, std::string_view message) override
    {
        Emit(JsonObject()
                 .Add("event", "error")
                 .Add("exitStatus", std::uint64_t(ExitCode(status)))
                 .Add("message", message));
        PrintLine(m_err, ErrorLine(message));
    }

    void OnStep(UpdateStep step) override { Emit(JsonObject().Add("event", "step").Add("step", NameOf(step))); }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        Emit(JsonObject().Add("event", "erased").Add("blocks", std::uint64_t{done}).Add("of", std::uint64_t{count}));
    }

    // One line per percent, not per chunk: an image has hundreds of thousands.
    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        if (written == 0)
            m_lastPosition = ~0u;
        if (position == m_lastPosition)
            return;
        m_lastPosition = position;
        Emit(JsonObject()
                 .Add("event", "progress")
                 .Add("percent", std::uint64_t{position})
                 .Add("bytes", std::uint64_t{written})
                 .Add("of", std::uint64_t{total}));
    }

    void OnVerified(std::uint32_t regionOffset) override
    {
        Emit(JsonObject().Add("event", "verified").Add("regionOffset", std::uint64_t{regionOffset}));
    }

    void OnFinished(const UpdateReport& report) override
    {
        JsonObject object;
        object.Add("event", "finished")
            .Add("outcome", NameOf(report.outcome))
            .Add("exitStatus", std::uint64_t(ExitCode(ExitStatusOf(report))))
            .Add("problem", NameOf(report.problem))
            .Add("step", NameOf(report.step))
            .Add("flashOffset", std::uint64_t{report.flashOffset});
        if (report.problem == UpdateProblem::VerifyMismatch)
            object.Add("expectedCrc", std::uint64_t{report.expectedCrc}).Add("reportedCrc", std::uint64_t{report.reportedCrc});
        if (report.firstFault.problem != UpdateProblem::None)
            object.Add("firstProblem", NameOf(report.firstFault.problem))
                .Add("firstStep", NameOf(report.firstFault.step))
                .Add("firstFlashOffset", std::uint64_t{report.firstFault.flashOffset});
        Emit(object.Add("message", MessageOf(report)));
        if (report.outcome != UpdateOutcome::Succeeded)
            PrintLine(m_err, ErrorLine(MessageOf(report)));
    }

private:
    void Emit(const JsonObject& object) { PrintLine(m_out, object.Text()); }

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
