#pragma once
// In-process virtual HID interfaces with hot-plug. A removed interface's open
// handles fail as a removed real device's do: writes fail, reads report Failed.
// Each open handle that can read has its own queue of input reports, filled
// from the moment it was opened (as hidraw and Windows do), bounded like theirs.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/DeviceEventSubscribers.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/emulated/DeviceModel.h"

namespace platform::hid::emulated {

struct VirtualInterface {
    std::string path;
    DeviceIds ids;
    bool allowRead = true;                     // opens asking to read fail with PermissionDenied otherwise
    bool allowWrite = true;                    // opens asking to write fail with PermissionDenied otherwise
    std::shared_ptr<DeviceModel> model;        // null: writes are taken and nothing ever answers
    std::optional<ReportLengths> lengths = {}; // what its report descriptor says; nothing: the system does not tell
};

class EmulatedHidBackend final : public HidBackend {
public:
    EmulatedHidBackend();
    ~EmulatedHidBackend() override;
    EmulatedHidBackend(const EmulatedHidBackend&) = delete;
    EmulatedHidBackend& operator=(const EmulatedHidBackend&) = delete;

    // Plugs an interface in (after those present), now or `after` from now.
    // Subscribers get DEVICE_ARRIVAL then DEVICE_NODES_CHANGED.
    void Plug(VirtualInterface device, Duration after = Duration::zero());
    // Plugs an interface in once `ready` holds, and `after` from then. The
    // delivery thread asks `ready` a few times a second, without the lock of
    // the bus, until it holds or the bus goes.
    void PlugWhen(VirtualInterface device, std::function<bool()> ready, Duration after = Duration::zero());
    // Unplugs the interface at path; false when none is there. Subscribers get
    // DEVICE_REMOVE_COMPLETE then DEVICE_NODES_CHANGED.
    bool Unplug(const std::string& path);
    bool IsPresent(const std::string& path) const;
    // How often the interface at path was opened, and how many of those
    // handles are still open (0 for a path not present).
    int OpenCount(const std::string& path) const;
    int LiveHandleCount(const std::string& path) const;
    // How many handles are open now, to any interface, plugged or not.
    int LiveHandleCount() const;
    // Returns once every event and self-unplug due by now has happened. An
    // arrival waiting for its condition is not due before it is seen to hold.
    void WaitForDeliveries();

    std::vector<InterfaceInfo> ListInterfaces() override;
    OpenResult Open(const std::string& path, Access access) override;
    // Held as a lock on a node is: by the interface plugged in, until the
    // claim goes or the interface leaves.
    ClaimResult Claim(const std::string& path) override;
    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target) override;

    struct Device;
    struct Queue;

private:
    class Handle;
    class HeldClaim;
    struct Action;
    struct ConditionalArrival;

    std::shared_ptr<Device> FindLocked(const std::string& path) const;
    void AddLocked(std::shared_ptr<Device> device);
    void RemoveLocked(const std::string& path);
    void ScheduleLocked(Action action);
    void PollConditions(std::unique_lock<std::mutex>& lock);
    void WaitForWork(std::unique_lock<std::mutex>& lock);
    void DeliveryLoop();

    mutable std::mutex m_mutex;
    std::condition_variable m_reportsChanged; // readers wait on this
    std::condition_variable m_actionsChanged; // the delivery thread and its waiters on this
    std::vector<std::shared_ptr<Device>> m_devices;
    DeviceEventSubscribers m_subscribers;
    std::deque<Action> m_actions;                          // ordered by due time
    std::vector<ConditionalArrival> m_conditionalArrivals; // in the order they were plugged
    std::chrono::steady_clock::time_point m_nextPoll;
    bool m_delivering = false;
    bool m_stopping = false;
    int m_liveHandles = 0;
    std::thread m_deliveryThread;
};

} // namespace platform::hid::emulated
