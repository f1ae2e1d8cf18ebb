/*
 * Two observers turn an update's events into output: one writes for people, with a progress bar or
 * plain lines, the other writes a JSON object per event. Both pass the plan, steps and progress to
 * an UpdateProgress before they show anything, and both take the final wording from MessageOf. A
 * bar redrawn in place has its own thread, which draws recorded states while a mutex keeps the bar
 * and the text lines apart. MakeUpdateOutput picks the class from the output style.
 */
#include "cli/UpdateOutput.h"

#include <mutex>
#include <optional>
#include <string>

#include "cli/Json.h"
#include "cli/OutputLines.h"
#include "cli/ProgressBar.h"
#include "cli/ProgressText.h"
#include "cli/Redrawer.h"
#include "cli/StatesToDraw.h"
#include "cli/UpdateMessages.h"
#include "cli/UpdateProgress.h"
#include "platform/sys/Terminal.h"

namespace cli {

namespace {

class HumanOutput final : public UpdateOutput {
public:
    // Quiet: no bar at all, so nothing is formatted for one. A device's
    // lines start with its path, so that several gamepads' lines read apart.
    // A bar redrawn in place is drawn by a thread of its own.
    HumanOutput(Screen screen, bool quiet, std::FILE* out, std::FILE* err, const std::string& device)
        : m_out(out), m_err(err), m_prefix(device.empty() ? std::string() : device + ": ")
    {
        // The missing bar is also what silences Print, so notices, step lines and the success
        // message are dropped too, while errors still reach m_err.
        if (quiet)
            return;
        // The bar has to exist before the redrawer, whose thread draws through it. The lambda
        // copies out, since the constructor's parameter is gone by the time the width is asked for
        // later.
        m_bar.emplace(out, screen, [out] { return platform::sys::TerminalColumns(out); });
        if (Redraws(screen))
            m_redrawer.emplace([this] { DrawRecorded(); });
    }

    void Notice(std::string_view, std::string_view text) override { Say(text); }

    void Error(ExitStatus, std::string_view message) override
    {
        const auto writing = EndBar();
        PrintLine(m_err, ErrorLine(m_prefix + std::string(message)));
    }

    void OnPlanned(const update::UpdatePlan& plan) override { m_progress.OnPlanned(plan); }

    // On a terminal the bar's label tells the step; plain lines tell each
    // step's start on a line of its own.
    void OnStep(update::UpdateStep step) override
    {
        m_progress.OnStep(step);
        // Until a plan has arrived, a step is noted in m_progress but neither a line nor the bar
        // is shown.
        if (!m_progress.Planned())
            return;
        // Verifying the head follows its saving at once: one line tells both.
        if (!m_redrawer && step != update::UpdateStep::VerifyHead)
            Say(StepLine(step));
        Show(true);
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnErased(done, count);
        Show(false);
    }

    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        m_progress.OnProgress(position, written, total);
        Show(false);
    }

    void OnVerified(std::uint32_t regionOffset, std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnVerified(regionOffset, done, count);
        Show(false);
    }

    void OnFinished(const update::UpdateReport& report) override
    {
        m_progress.OnFinished(report);
        // The full bar is shown before EndBar settles and ends it, so the closing message comes
        // after it. Success goes to m_out through Print, which quiet mode silences; any other
        // outcome goes to m_err and is printed in quiet mode as well.
        if (m_progress.Succeeded())
            Show(true); // full, and ends the bar
        const auto writing = EndBar();
        if (report.outcome == update::UpdateOutcome::Succeeded)
            Print(m_out, MessageOf(report));
        else
            PrintLine(m_err, ErrorLine(m_prefix + MessageOf(report)));
    }

private:
    // On the update's thread. A step's start is drawn however soon the next
    // one comes.
    void Show(bool stepStart)
    {
        if (!m_bar)
            return;
        if (!m_redrawer) {
            ShowBar(m_progress);
            return;
        }
        // Recorded before the thread is told, so that it finds the new state when it wakes.
        m_recorded.Record(m_progress, stepStart);
        if (stepStart)
            m_redrawer->Urgent();
        else
            m_redrawer->Changed();
    }

    // On the drawing thread.
    void DrawRecorded()
    {
        for (const UpdateProgress& progress : m_recorded.Take()) {
            const std::lock_guard writing(m_writing);
            ShowBar(progress);
        }
    }

    void ShowBar(const UpdateProgress& progress)
    {
        m_bar->Show(m_prefix + std::string(BarLabel(progress)), progress.Percent(), progress.Succeeded(),
                    [&] { return BarDetail(progress); });
    }

    void Say(std::string_view text)
    {
        const auto writing = EndBar();
        Print(m_out, text);
    }

    // Expects the caller to hold the lock from EndBar and does not take it itself, because locking
    // a std::mutex twice on one thread is undefined behaviour.
    void Print(std::FILE* stream, std::string_view text)
    {
        if (m_bar)
            PrintLine(stream, m_prefix + std::string(text));
    }

    // Once what was recorded is drawn, the bar ends; the lock keeps the
    // drawing thread off the stream while a line is written.
    std::unique_lock<std::mutex> EndBar()
    {
        // Settled before the lock is taken: DrawRecorded needs the same mutex, so waiting for it
        // with the lock held would never end.
        if (m_redrawer)
            m_redrawer->Settle();
        std::unique_lock writing(m_writing);
        if (m_bar)
            m_bar->End();
        return writing;
    }

    std::FILE* const m_out;
    std::FILE* const m_err;
    const std::string m_prefix;
    std::optional<ProgressBar> m_bar; // none when quiet
    // Touched only on the update's thread; the drawing thread works on the states taken from
    // m_recorded.
    UpdateProgress m_progress;
    StatesToDraw<UpdateProgress> m_recorded;
    std::mutex m_writing;
    std::optional<Redrawer> m_redrawer; // last: its thread uses the members above
};

// Works on the caller's thread, with no bar and no lock. Errors and unsuccessful ends are written
// twice: as an event on m_out and as a readable line on m_err.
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

    void OnPlanned(const update::UpdatePlan& plan) override { m_progress.OnPlanned(plan); }

    void OnStep(update::UpdateStep step) override
    {
        m_progress.OnStep(step);
        JsonObject object = Event("step");
        object["step"] = IdOf(step);
        // Read after m_progress has moved on, so the percentage belongs to the new step. Unlike
        // the output for people, a step is emitted even before a plan is known.
        object["updatePercent"] = m_progress.Percent();
        Emit(object);
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnErased(done, count);
        JsonObject object = Event("erased");
        object["blocks"] = done;
        object["of"] = count;
        EmitWithProgress(object);
    }

    // One line per percent, not per chunk: an image has hundreds of thousands.
    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        m_progress.OnProgress(position, written, total);
        // No bytes written marks a fresh start, so the last position is forgotten and the line
        // goes out. Later repeats are dropped: positions 0, 0, 1, 1, 2, with bytes written from
        // the second call on, give three lines, for 0, 1 and 2.
        if (written == 0)
            m_lastPosition = ~0u;
        if (position == m_lastPosition)
            return;
        m_lastPosition = position;
        JsonObject object = Event("progress");
        object["percent"] = position;
        object["bytes"] = written;
        object["of"] = total;
        EmitWithProgress(object);
    }

    void OnVerified(std::uint32_t regionOffset, std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnVerified(regionOffset, done, count);
        JsonObject object = Event("verified");
        object["regionOffset"] = regionOffset;
        object["regions"] = done;
        object["of"] = count;
        EmitWithProgress(object);
    }

    void OnFinished(const update::UpdateReport& report) override
    {
        JsonObject object = Event("finished");
        object["outcome"] = NameOf(report.outcome);
        object["exitStatus"] = ExitCode(ExitStatusOf(report));
        object["problem"] = NameOf(report.problem);
        object["step"] = IdOf(report.step);
        object["flashOffset"] = report.flashOffset;
        // These fields exist only for the problem they describe, so a reader of the output has to
        // expect them to be absent.
        if (report.problem == update::UpdateProblem::VerifyMismatch) {
            object["expectedCrc"] = report.expectedCrc;
            object["reportedCrc"] = report.reportedCrc;
        }
        if (report.problem == update::UpdateProblem::NonZeroReplyType)
            object["replyType"] = report.replyType;
        // Present when the run went on after an earlier fault: the fields above tell how it ended,
        // these how the trouble began.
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

    // The step the event belongs to, how far it is, and how far the update is.
    void EmitWithProgress(JsonObject& object)
    {
        object["step"] = IdOf(m_progress.Step());
        object["stepPercent"] = m_progress.StepPercent();
        object["updatePercent"] = m_progress.Percent();
        Emit(object);
    }

    std::FILE* const m_out;
    std::FILE* const m_err;
    const std::string m_device;
    // All bits set, 4294967295, which no percentage reaches, so the first position is reported.
    std::uint32_t m_lastPosition = ~0u;
    UpdateProgress m_progress;
};

} // namespace

std::unique_ptr<UpdateOutput> MakeUpdateOutput(OutputStyle style, Screen screen, std::FILE* out, std::FILE* err,
                                               const std::string& device)
{
    // Styles other than Json share HumanOutput, and Quiet gets no bar. The streams are kept as
    // bare pointers, so they have to stay open as long as the result is used.
    if (style == OutputStyle::Json)
        return std::make_unique<JsonOutput>(out, err, device);
    return std::make_unique<HumanOutput>(screen, style == OutputStyle::Quiet, out, err, device);
}

} // namespace cli
