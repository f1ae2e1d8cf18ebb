#include "HidNodeDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>

#include "GamepadReportDescriptor.h"

namespace {

using platform::hid::emulated::WriteOutcome;

constexpr fuse_ino_t NODE_INODE = 2;
// Input reports an open file keeps before the oldest is dropped, as hidraw.
constexpr std::size_t QUEUE_LIMIT = 64;
// A report's data, without its ID: what one USB transfer carries.
constexpr std::size_t REPORT_DATA_BYTES = platform::hid::REPORT_BYTES - 1;

template <typename Value>
std::vector<std::uint8_t> BytesOf(const Value& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    return {bytes, bytes + sizeof value};
}

// HIDIOCGRAWNAME(len) for any length: the buffer size is part of the number.
bool IsRawNameRequest(unsigned int command)
{
    const unsigned int anyLength = static_cast<unsigned int>(HIDIOCGRAWNAME(0));
    constexpr unsigned int sizeField = static_cast<unsigned int>(_IOC_SIZEMASK) << _IOC_SIZESHIFT;
    return (command & ~sizeField) == anyLength;
}

struct stat AttributesOf(fuse_ino_t inode)
{
    struct stat attributes {};
    attributes.st_ino = inode;
    if (inode == FUSE_ROOT_ID) {
        attributes.st_mode = S_IFDIR | 0755;
        attributes.st_nlink = 2;
    } else {
        attributes.st_mode = S_IFREG | 0600;
        attributes.st_nlink = 1;
    }
    return attributes;
}

} // namespace

HidNodeDevice::HidNodeDevice(std::shared_ptr<platform::hid::emulated::DeviceModel> model, platform::hid::DeviceIds ids,
                             FuseMount& mount)
    : m_model(std::move(model)), m_ids(ids), m_mount(mount), m_unplugged(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

void HidNodeDevice::Lookup(fuse_req_t request, fuse_ino_t parent, const char* name)
{
    if (parent != FUSE_ROOT_ID || std::strcmp(name, FILE_NAME) != 0) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    fuse_entry_param entry{};
    entry.ino = NODE_INODE;
    entry.attr = AttributesOf(NODE_INODE);
    fuse_reply_entry(request, &entry);
}

void HidNodeDevice::GetAttr(fuse_req_t request, fuse_ino_t inode)
{
    if (inode != FUSE_ROOT_ID && inode != NODE_INODE) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    const struct stat attributes = AttributesOf(inode);
    fuse_reply_attr(request, &attributes, 0);
}

void HidNodeDevice::Open(fuse_req_t request, fuse_ino_t inode, fuse_file_info* file)
{
    if (inode != NODE_INODE) {
        fuse_reply_err(request, EISDIR);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_present) {
            fuse_reply_err(request, ENODEV);
            return;
        }
        file->fh = m_nextFileHandle++;
        m_files[file->fh].reads = (file->flags & O_ACCMODE) != O_WRONLY;
    }
    // No page cache and no file position: every read() and write() reaches
    // the device as it was made.
    file->direct_io = 1;
    file->nonseekable = 1;
    fuse_reply_open(request, file);
}

void HidNodeDevice::Read(fuse_req_t request, std::size_t size, const fuse_file_info* file)
{
    std::lock_guard lock(m_mutex);
    OpenFile& open = m_files.at(file->fh);
    if (!open.queue.empty()) {
        const InputReport report = open.queue.front();
        open.queue.pop_front();
        fuse_reply_buf(request, reinterpret_cast<const char*>(report.data()), std::min(size, report.size()));
    } else if (!m_present) {
        fuse_reply_err(request, EIO);
    } else if ((file->flags & O_NONBLOCK) != 0) {
        fuse_reply_err(request, EAGAIN);
    } else {
        open.blockedReads.push_back(BlockedRead{request, size});
    }
}

void HidNodeDevice::Write(fuse_req_t request, std::span<const std::uint8_t> written)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_present) {
            fuse_reply_err(request, ENODEV);
            return;
        }
    }
    if (written.size() < 2) {
        fuse_reply_err(request, EINVAL);
        return;
    }
    // As hidraw sends a write to a device without numbered reports: report ID
    // 0 is stripped, any other first byte is data, and the bytes go in
    // transfers of one report each. Each reaches the model behind ID 0.
    std::span<const std::uint8_t> sent = written[0] == 0 ? written.subspan(1) : written;
    while (!sent.empty()) {
        const std::size_t length = std::min(sent.size(), REPORT_DATA_BYTES);
        std::vector<std::uint8_t> report{0};
        report.insert(report.end(), sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(length));
        sent = sent.subspan(length);
        // Only this session's loop thread writes, so model calls never overlap.
        const WriteOutcome outcome = m_model->OnOutputReport(report);
        {
            std::lock_guard lock(m_mutex);
            for (const auto& reply : outcome.replies) {
                InputReport data{};
                std::copy(reply.report.begin() + 1, reply.report.end(), data.begin());
                QueueLocked(data);
            }
        }
        if (outcome.leaveAfter)
            Unplug();
        if (outcome.stalled) {
            // As the kernel's own bound on a USB write ends it.
            std::this_thread::sleep_for(std::chrono::milliseconds(platform::hid::WRITE_TIMEOUT_MS));
            fuse_reply_err(request, ETIMEDOUT);
            return;
        }
        if (!outcome.written) {
            fuse_reply_err(request, EIO);
            return;
        }
    }
    fuse_reply_write(request, written.size());
}

void HidNodeDevice::Poll(fuse_req_t request, const fuse_file_info* file, fuse_pollhandle* pollHandle)
{
    std::lock_guard lock(m_mutex);
    OpenFile& open = m_files.at(file->fh);
    if (pollHandle != nullptr) {
        // The kernel hands over a handle when the poller goes to sleep.
        open.pollHandle.reset(pollHandle);
        ++m_pollWaits;
        m_polled.notify_all();
    }
    unsigned events = POLLOUT | POLLWRNORM;
    if (!open.queue.empty())
        events |= POLLIN | POLLRDNORM;
    if (!m_present)
        events |= POLLERR | POLLHUP;
    fuse_reply_poll(request, events);
}

void HidNodeDevice::Ioctl(fuse_req_t request, unsigned int command, std::size_t outSize)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_present) {
            fuse_reply_err(request, ENODEV);
            return;
        }
    }
    // FUSE passes an ioctl on with the buffer size its number encodes: the
    // answer may fill that much at most.
    std::vector<std::uint8_t> answer;
    int result = 0;
    if (command == static_cast<unsigned int>(HIDIOCGRAWINFO)) {
        hidraw_devinfo info{};
        info.bustype = BUS_USB;
        info.vendor = static_cast<std::int16_t>(m_ids.vendorId);
        info.product = static_cast<std::int16_t>(m_ids.productId);
        answer = BytesOf(info);
    } else if (command == static_cast<unsigned int>(HIDIOCGRDESCSIZE)) {
        answer = BytesOf(static_cast<int>(GamepadReportDescriptor().size()));
    } else if (command == static_cast<unsigned int>(HIDIOCGRDESC)) {
        // The size field, then only as many bytes as the descriptor has.
        const auto descriptor = GamepadReportDescriptor();
        answer = BytesOf(static_cast<std::uint32_t>(descriptor.size()));
        answer.insert(answer.end(), descriptor.begin(), descriptor.end());
        std::lock_guard lock(m_mutex);
        ++m_descriptorsHandedOver;
    } else if (IsRawNameRequest(command)) {
        // As hidraw: the name with its terminating zero, cut to the buffer;
        // the result is the length handed over.
        answer.assign(std::begin(NAME), std::end(NAME));
        answer.resize(std::min(answer.size(), outSize));
        result = static_cast<int>(answer.size());
    } else {
        fuse_reply_err(request, ENOTTY);
        return;
    }
    if (outSize < answer.size()) {
        fuse_reply_err(request, EINVAL);
        return;
    }
    fuse_reply_ioctl(request, result, answer.data(), answer.size());
}

void HidNodeDevice::Release(fuse_req_t request, const fuse_file_info* file)
{
    {
        std::lock_guard lock(m_mutex);
        m_files.erase(file->fh);
    }
    fuse_reply_err(request, 0);
}

void HidNodeDevice::Unplug()
{
    std::lock_guard lock(m_mutex);
    if (!m_present)
        return;
    m_present = false;
    m_mount.Detach();
    ::eventfd_write(m_unplugged.Get(), 1);
    for (auto& [handle, open] : m_files) {
        for (const BlockedRead& read : open.blockedReads)
            fuse_reply_err(read.request, EIO);
        open.blockedReads.clear();
        WakePollerLocked(open);
    }
}

int HidNodeDevice::Opens() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_nextFileHandle - 1);
}

int HidNodeDevice::DescriptorsHandedOver() const
{
    std::lock_guard lock(m_mutex);
    return m_descriptorsHandedOver;
}

int HidNodeDevice::PollWaits() const
{
    std::lock_guard lock(m_mutex);
    return m_pollWaits;
}

void HidNodeDevice::WaitForPollWaits(int count)
{
    std::unique_lock lock(m_mutex);
    m_polled.wait(lock, [&] { return m_pollWaits >= count; });
}

void HidNodeDevice::QueueLocked(const InputReport& report)
{
    for (auto& [handle, open] : m_files) {
        if (!open.reads)
            continue;
        if (!open.blockedReads.empty()) {
            const BlockedRead read = open.blockedReads.front();
            open.blockedReads.pop_front();
            fuse_reply_buf(read.request, reinterpret_cast<const char*>(report.data()),
                           std::min(read.size, report.size()));
            continue;
        }
        open.queue.push_back(report);
        if (open.queue.size() > QUEUE_LIMIT)
            open.queue.pop_front();
        WakePollerLocked(open);
    }
}

void HidNodeDevice::WakePollerLocked(OpenFile& file)
{
    if (file.pollHandle)
        fuse_lowlevel_notify_poll(file.pollHandle.get());
}
