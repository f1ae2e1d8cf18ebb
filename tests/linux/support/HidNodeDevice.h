#pragma once
// The device behind a FUSE file that behaves like the hidraw node of one HID
// device without numbered reports, answering each request as hidraw answers
// the same system call:
// - a write() goes to the device as hidraw sends it: a first byte 0 (the
//   report ID) is stripped, any other is data; the bytes go in 64-byte
//   transfers, each of which reaches the model as one output report behind
//   report ID 0; a write of less than 2 bytes fails with EINVAL;
// - each open file that reads gets its own queue of input reports from the
//   moment it was opened, each report without a report ID (64 data bytes);
//   read() takes one report, blocks for one or fails with EAGAIN under
//   O_NONBLOCK; poll() tells POLLIN and wakes a waiting poller;
// - HIDIOCGRAWINFO tells the bus and the IDs, HIDIOCGRDESCSIZE and
//   HIDIOCGRDESC the report descriptor (GamepadReportDescriptor),
//   HIDIOCGRAWNAME the name; every other ioctl fails with ENOTTY;
// - once unplugged: write() and ioctl() fail with ENODEV, read() and poll()
//   still hand over what was queued, then read() fails with EIO and poll()
//   reports POLLERR | POLLHUP.
// The model's timing is not emulated: its answers are there at once.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>

#include <fuse_lowlevel.h>

#include "FuseMount.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/emulated/DeviceModel.h"
#include "platform/hid/linux/UniqueFd.h"

class HidNodeDevice {
public:
    static constexpr char FILE_NAME[] = "hidraw";
    static constexpr char NAME[] = "Korvan emulated gamepad";

    // Unplugging detaches `mount`.
    HidNodeDevice(std::shared_ptr<platform::hid::emulated::DeviceModel> model, platform::hid::DeviceIds ids,
                  FuseMount& mount);
    HidNodeDevice(const HidNodeDevice&) = delete;
    HidNodeDevice& operator=(const HidNodeDevice&) = delete;

    void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name);
    void GetAttr(fuse_req_t request, fuse_ino_t inode);
    void Open(fuse_req_t request, fuse_ino_t inode, fuse_file_info* file);
    void Read(fuse_req_t request, std::size_t size, const fuse_file_info* file);
    void Write(fuse_req_t request, std::span<const std::uint8_t> written);
    void Poll(fuse_req_t request, const fuse_file_info* file, fuse_pollhandle* pollHandle);
    void Ioctl(fuse_req_t request, unsigned int command, std::size_t outSize);
    void Release(fuse_req_t request, const fuse_file_info* file);

    // The device leaves: the file disappears, open ones fail from now on
    // (blocked reads at once).
    void Unplug();
    // A descriptor that polls readable once the device has left, whether
    // Unplug was called or the model left on its own: for a rig that must
    // then announce the removal.
    int UnpluggedEvent() const { return m_unplugged.Get(); }

    // Files opened on the device and report descriptors handed over so far:
    // how far a HID stack that did not take up the device got.
    int Opens() const;
    int DescriptorsHandedOver() const;

    // Polls that went to sleep waiting on this device so far.
    int PollWaits() const;
    // Returns once PollWaits() has reached `count`.
    void WaitForPollWaits(int count);

private:
    using InputReport = std::array<std::uint8_t, platform::hid::REPORT_BYTES - 1>;
    struct PollHandleDestroy {
        void operator()(fuse_pollhandle* handle) const { fuse_pollhandle_destroy(handle); }
    };
    struct BlockedRead {
        fuse_req_t request;
        std::size_t size;
    };
    struct OpenFile {
        bool reads = false;
        std::deque<InputReport> queue;
        std::deque<BlockedRead> blockedReads; // only while the queue is empty
        std::unique_ptr<fuse_pollhandle, PollHandleDestroy> pollHandle;
    };

    void QueueLocked(const InputReport& report);
    void WakePollerLocked(OpenFile& file);

    const std::shared_ptr<platform::hid::emulated::DeviceModel> m_model;
    const platform::hid::DeviceIds m_ids;
    FuseMount& m_mount;
    const platform::hid::hidraw::UniqueFd m_unplugged; // an eventfd

    mutable std::mutex m_mutex;
    std::condition_variable m_polled;
    std::map<std::uint64_t, OpenFile> m_files; // by fuse_file_info::fh
    std::uint64_t m_nextFileHandle = 1;
    bool m_present = true;
    int m_pollWaits = 0;
    int m_descriptorsHandedOver = 0;
};
