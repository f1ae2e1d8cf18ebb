#pragma once
// A device model for channel and protocol tests: records every output report
// and answers each with the reports scripted for it.

#include <deque>
#include <mutex>
#include <vector>

#include "platform/hid/emulated/DeviceModel.h"
#include "update/CommandFrame.h"

class ScriptedDevice final : public platform::hid::emulated::DeviceModel {
public:
    using Report = std::vector<std::uint8_t>;

    // The reports sent back for the next output report (report ID first),
    // each ready when it is written. An output report with nothing scripted
    // gets no answer.
    void ScriptNextReplies(std::vector<platform::hid::ReportBuffer> replies)
    {
        std::lock_guard lock(m_mutex);
        m_script.push_back(std::move(replies));
    }

    // From now on the device takes no report: every write stalls.
    void Stall()
    {
        std::lock_guard lock(m_mutex);
        m_stalled = true;
    }

    std::vector<Report> Written() const
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

    platform::hid::emulated::WriteOutcome OnOutputReport(std::span<const std::uint8_t> report) override
    {
        std::lock_guard lock(m_mutex);
        platform::hid::emulated::WriteOutcome outcome;
        outcome.stalled = m_stalled;
        if (m_stalled)
            return outcome;
        m_written.emplace_back(report.begin(), report.end());
        if (!m_script.empty()) {
            for (const auto& reply : m_script.front())
                outcome.replies.push_back({reply, {}});
            m_script.pop_front();
        }
        return outcome;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::vector<platform::hid::ReportBuffer>> m_script;
    std::vector<Report> m_written;
    bool m_stalled = false;
};

// An input report carrying `frame` as its data, report ID 0.
inline platform::hid::ReportBuffer InputReport(const update::FrameBytes& frame)
{
    platform::hid::ReportBuffer report{};
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    return report;
}

// The answer to `command` with `payload` at the start of its payload.
inline platform::hid::ReportBuffer AnswerTo(std::uint16_t command, std::vector<std::uint8_t> payload = {})
{
    update::ReplyFrame reply;
    reply.echo_command = command;
    std::copy(payload.begin(), payload.end(), reply.payload.begin());
    return InputReport(reply.Encode());
}

// A report framed like the answer to `command` but of another reply type:
// not the answer.
inline platform::hid::ReportBuffer EchoWithReplyType(std::uint16_t command, std::uint16_t replyType)
{
    update::ReplyFrame reply;
    reply.reply_type = replyType;
    reply.echo_command = command;
    return InputReport(reply.Encode());
}
