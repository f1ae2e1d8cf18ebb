/*
 * Turns the channel's typed results into the plain numbers the dialog's code tests, and adds a
 * one-time subscription to device events. Searching, opening and transfers are left to the
 * GamepadChannel base, which works on the three globals handed to it here.
 */
#include "app/CHid.h"

update::ReportData g_inReport{};
platform::hid::ReportBuffer g_outReport{};
std::atomic<int> g_bTargetModel{0};

CHid::CHid(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput)
    : update::GamepadChannel(backend, debugOutput, update::ChannelMemory{g_inReport, g_outReport, g_bTargetModel})
{
}

int CHid::DetectDevice()
{
    std::unique_ptr<platform::hid::HidHandle> probe;
    const int found = FindDevice(probe);
    // Marked done whatever RegisterForArrival returns: a call made without a notify target uses up
    // the one attempt.
    if (m_bNotifyRegistered == 0) {
        RegisterForArrival();
        m_bNotifyRegistered = 1;
    }
    return found;
}

int CHid::FindDevice(std::unique_ptr<platform::hid::HidHandle>& probe)
{
    return Find(probe).Ok() ? 1 : 0;
}

int CHid::RegisterForArrival()
{
    if (m_hNotifyWnd == nullptr)
        return 0;
    m_hDevNotify = Backend().Subscribe(*m_hNotifyWnd);
    return m_hDevNotify ? 1 : 0;
}

int CHid::OpenDevice()
{
    return Open().Ok() ? 1 : 0;
}

int CHid::WriteReport(const std::uint8_t* data, std::uint8_t length)
{
    // A null pointer gives an empty span whatever the length says, so nothing is read through it.
    return Send(std::span<const std::uint8_t>(data, data ? length : 0)) ? 1 : 0;
}

int CHid::WriteReportEx(const std::uint8_t* data, std::uint8_t reportId, std::uint8_t length)
{
    return SendExactly(reportId, std::span<const std::uint8_t>(data, data ? length : 0)) ? 1 : 0;
}

std::uint32_t CHid::ReadReport(std::uint8_t* data, std::uint8_t length)
{
    // Tested first, so a closed channel answers 128 and not the failure code that Gone ends in.
    if (!IsReadOpen())
        return READ_REPORT_NOT_OPEN;
    switch (Receive(std::span<std::uint8_t>(data, data ? length : 0))) {
    case update::ReportRead::Report:
        return READ_REPORT_OK;
    case update::ReportRead::TimedOut:
        return READ_REPORT_TIMEOUT;
    case update::ReportRead::Gone:
        break;
    }
    return READ_REPORT_FAILED;
}
