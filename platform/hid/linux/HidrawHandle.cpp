#include "platform/hid/linux/HidrawHandle.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/hid/linux/HidrawInputReport.h"

namespace platform::hid::hidraw {

namespace {

using Clock = std::chrono::steady_clock;

enum class Readiness { Input, TimedOut, Failed };

timespec ToTimespec(Clock::duration duration)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(duration);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// Waits for a report until `deadline`. A removed device reports POLLHUP and
// POLLERR, with POLLIN as long as reports it had sent are still queued.
Readiness WaitForInput(int fd, Clock::time_point deadline)
{
    for (;;) {
        const timespec remaining = ToTimespec(std::max(deadline - Clock::now(), Clock::duration::zero()));
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::ppoll(&watched, 1, &remaining, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Readiness::Failed;
        }
        if (ready == 0) {
            if (Clock::now() >= deadline)
                return Readiness::TimedOut;
            continue;
        }
        return (watched.revents & POLLIN) != 0 ? Readiness::Input : Readiness::Failed;
    }
}

// The node's report descriptor, as the kernel keeps it from the device.
std::optional<ReportLayout> ReadReportLayout(int fd)
{
    int size = 0;
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE)
        return std::nullopt;
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<__u32>(size);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0)
        return std::nullopt;
    return ParseReportDescriptor(std::span<const std::uint8_t>(descriptor.value, descriptor.size));
}

} // namespace

HidrawHandle::HidrawHandle(UniqueFd fd) : m_fd(std::move(fd)), m_layout(ReadReportLayout(m_fd.Get())) {}

std::optional<ReportLengths> HidrawHandle::Lengths()
{
    if (!m_layout)
        return std::nullopt;
    return m_layout->lengths;
}

std::optional<DeviceIds> HidrawHandle::Ids()
{
    hidraw_devinfo info{};
    if (::ioctl(m_fd.Get(), HIDIOCGRAWINFO, &info) < 0)
        return std::nullopt;
    return DeviceIds{static_cast<std::uint16_t>(info.vendor), static_cast<std::uint16_t>(info.product)};
}

bool HidrawHandle::Write(std::span<const std::uint8_t> report)
{
    for (;;) {
        const ssize_t written = ::write(m_fd.Get(), report.data(), report.size());
        if (written < 0 && errno == EINTR)
            continue;
        // EIO and ENODEV: the device is gone; a short write is no report.
        return written == static_cast<ssize_t>(report.size());
    }
}

ReadOutcome HidrawHandle::Read(ReportBuffer& report, std::uint32_t timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        switch (WaitForInput(m_fd.Get(), deadline)) {
        case Readiness::TimedOut:
            return ReadOutcome::TimedOut;
        case Readiness::Failed:
            return ReadOutcome::Failed;
        case Readiness::Input:
            break;
        }
        std::array<std::uint8_t, REPORT_BYTES> received{};
        const ssize_t count = ::read(m_fd.Get(), received.data(), received.size());
        if (count > 0) {
            const auto numbered = m_layout ? std::optional<bool>(m_layout->numbered) : std::nullopt;
            report = ReportFromHidrawRead(std::span(received).first(static_cast<std::size_t>(count)), numbered);
            return ReadOutcome::Report;
        }
        // EAGAIN (read-only handles do not block): another reader of this
        // descriptor took the report between the wake and the read.
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        return ReadOutcome::Failed;
    }
}

} // namespace platform::hid::hidraw
