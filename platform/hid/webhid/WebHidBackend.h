#pragma once
// The gamepads the browser lets the page use, through WebHID. The page's
// script keeps the HIDDevice objects and numbers them; this backend keeps
// what the program needs between the page's events: which devices are
// present with their IDs, and each open handle's queue of input reports,
// filled from the moment it was opened, as hidraw does. A device that
// leaves and comes back is a new HIDDevice, so a new number and path.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/hid/DeviceEventSubscribers.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/webhid/PageCalls.h"

namespace platform::hid::webhid {

class WebHidBackend final : public HidBackend {
public:
    // Starts hearing the page's HID events; the devices the page was granted
    // on earlier visits arrive as they are found.
    WebHidBackend();
    ~WebHidBackend() override;
    WebHidBackend(const WebHidBackend&) = delete;
    WebHidBackend& operator=(const WebHidBackend&) = delete;

    std::vector<InterfaceInfo> ListInterfaces() override;
    OpenResult Open(const std::string& path, Access access) override;
    // A Web Lock of the page's origin, so that a second tab waits its turn.
    ClaimResult Claim(const std::string& path) override;
    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target) override;

    // From the page, on the browser's main thread.
    void OnDeviceArrived(int device, DeviceIds ids);
    void OnDeviceLeft(int device);
    void OnInputReport(int device, std::uint8_t reportId, std::span<const std::uint8_t> data);
    void OnCallFinished(int call, int result) { m_calls.Finish(call, result); }

    struct Device;
    struct Queue;

private:
    class Handle;

    std::shared_ptr<Device> FindPresent(int device);
    bool Send(int device, std::span<const std::uint8_t> report);

    std::mutex m_mutex;
    std::map<int, std::shared_ptr<Device>> m_devices; // present, by the page's number
    DeviceEventSubscribers m_subscribers;
    PageCalls m_calls;
    std::atomic<int> m_nextClaim{1};
};

} // namespace platform::hid::webhid
