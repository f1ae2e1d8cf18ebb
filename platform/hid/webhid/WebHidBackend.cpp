/*
 * Bridges the blocking HidBackend interface to the page's script. A request goes out through
 * MAIN_THREAD_EM_ASM with a number from m_calls, and the calling thread waits until the answer
 * reaches OnCallFinished or the limit passes. Requests must therefore come from a thread other
 * than the browser's main one, which delivers the answers. Device events come the other way and
 * update m_devices and the readers' queues under m_mutex. That mutex is not held during a request,
 * since the main thread may be waiting for it in an event.
 */
#include "platform/hid/webhid/WebHidBackend.h"

#include <algorithm>
#include <condition_variable>
#include <string>

#include <emscripten.h>

namespace platform::hid::webhid {

namespace {

constexpr std::string_view PATH_PREFIX = "webhid:";
// Input reports an open handle keeps for a reader; hidraw keeps 64.
constexpr std::size_t QUEUE_LIMIT = 64;
// WebHID sets no bound on opening or sending: after an unplug a promise may
// never settle. These are the program's own.
constexpr std::chrono::milliseconds OPEN_LIMIT{5000};
constexpr std::chrono::milliseconds SEND_LIMIT{1000};

// What the page's script answers an open with.
enum PageOpenResult { OPENED = 0, OPEN_NOT_FOUND = 1, OPEN_REFUSED = 2, OPEN_FAILED = 3 };

// The script gets addresses as plain ints, which BackendOf turns back into pointers; this relies
// on pointers of 32 bits.
int PageNumber(const void* pointer)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Undoes the path made in ListInterfaces: "webhid:7" gives 7. For "webhid:7x" stoi uses 1 of 2
// characters, so the path is refused; a missing or overflowing number makes stoi throw, which also
// ends as nothing.
std::optional<int> DeviceOfPath(const std::string& path)
{
    if (!path.starts_with(PATH_PREFIX))
        return std::nullopt;
    try {
        std::size_t used = 0;
        const int device = std::stoi(path.substr(PATH_PREFIX.size()), &used);
        if (used != path.size() - PATH_PREFIX.size())
            return std::nullopt;
        return device;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Shared by one reading handle and its device's readers list; guarded by the backend's mutex.
struct WebHidBackend::Queue {
    std::deque<ReportBuffer> reports;
};

// Shared by m_devices and the open handles, so it outlives its map entry when the device leaves.
// The number and IDs stay as set on arrival and are read without the lock; the other fields need
// the backend's mutex.
struct WebHidBackend::Device {
    int number = 0;
    DeviceIds ids;
    bool present = true;
    // On the page's side. Once opened it stays open until it leaves: a
    // search's probe closes at once, and closing and opening again would
    // race on the page.
    bool opened = false;
    std::vector<std::shared_ptr<Queue>> readers;
    std::condition_variable changed; // readers wait on this, under the backend's mutex
};

class WebHidBackend::Handle final : public HidHandle {
public:
    Handle(WebHidBackend& backend, std::shared_ptr<Device> device, std::shared_ptr<Queue> queue)
        : m_backend(backend), m_device(std::move(device)), m_queue(std::move(queue))
    {
    }

    ~Handle() override
    {
        std::lock_guard lock(m_backend.m_mutex);
        // For a handle that only writes, m_queue is null and this removes nothing, as readers
        // holds no null.
        std::erase(m_device->readers, m_queue);
    }

    std::optional<DeviceIds> Ids() override { return m_device->ids; }

    bool Write(std::span<const std::uint8_t> report) override
    {
        // Send takes the first byte as the report ID, so an empty report must stop here.
        return !report.empty() && m_backend.Send(m_device->number, report);
    }

    ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) override
    {
        std::unique_lock lock(m_backend.m_mutex);
        if (!m_queue)
            return ReadOutcome::Failed;
        // The wait releases the mutex, which lets OnInputReport fill the queue. Reports queued
        // before an unplug are still handed out: with 3 left, three reads succeed and the fourth
        // fails at once instead of waiting out its time.
        m_device->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return !m_queue->reports.empty() || !m_device->present; });
        if (m_queue->reports.empty())
            return m_device->present ? ReadOutcome::TimedOut : ReadOutcome::Failed;
        report = m_queue->reports.front();
        m_queue->reports.pop_front();
        return ReadOutcome::Report;
    }

private:
    WebHidBackend& m_backend;
    std::shared_ptr<Device> m_device;
    std::shared_ptr<Queue> m_queue; // null for a handle that only writes
};

WebHidBackend::WebHidBackend()
{
    MAIN_THREAD_EM_ASM(KorvanHid.attach($0), PageNumber(this));
}

WebHidBackend::~WebHidBackend()
{
    MAIN_THREAD_EM_ASM(KorvanHid.detach());
}

std::vector<InterfaceInfo> WebHidBackend::ListInterfaces()
{
    std::lock_guard lock(m_mutex);
    std::vector<InterfaceInfo> interfaces;
    for (const auto& [number, device] : m_devices)
        interfaces.push_back({std::string(PATH_PREFIX) + std::to_string(number), device->ids});
    return interfaces;
}

std::shared_ptr<WebHidBackend::Device> WebHidBackend::FindPresent(int device)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_devices.find(device);
    // The caller gets shared ownership, so the device stays valid even if OnDeviceLeft erases it
    // right after the lock is dropped.
    return found == m_devices.end() ? nullptr : found->second;
}

OpenResult WebHidBackend::Open(const std::string& path, Access access)
{
    const auto number = DeviceOfPath(path);
    const auto device = number ? FindPresent(*number) : nullptr;
    if (!device)
        return {nullptr, OpenError::NotFound, "No such device"};
    bool opened = false;
    {
        std::lock_guard lock(m_mutex);
        opened = device->opened;
    }
    if (!opened) {
        const int call = m_calls.Start();
        MAIN_THREAD_EM_ASM(KorvanHid.open($0, $1), *number, call);
        const auto result = m_calls.Wait(call, OPEN_LIMIT);
        // An empty result, after the limit, also differs from OPENED; it falls through to the last
        // return, which words it as a time-out.
        if (result != OPENED) {
            if (result == OPEN_NOT_FOUND)
                return {nullptr, OpenError::NotFound, "No such device"};
            if (result == OPEN_REFUSED)
                return {nullptr, OpenError::PermissionDenied, "The browser did not let the page open the gamepad"};
            return {nullptr, OpenError::Other,
                    result ? "The browser could not open the gamepad" : "The browser did not open the gamepad in time"};
        }
        std::lock_guard lock(m_mutex);
        device->opened = true;
    }
    // Each reading handle has its own queue, so one reader does not take another's reports. Once
    // it is in readers, reports collect there even before the first Read.
    std::shared_ptr<Queue> queue;
    if (access != Access::WriteOnly) {
        queue = std::make_shared<Queue>();
        std::lock_guard lock(m_mutex);
        device->readers.push_back(queue);
    }
    return {std::make_unique<Handle>(*this, device, std::move(queue)), OpenError::None, {}};
}

namespace {

constexpr int CLAIMED = 1;
constexpr int CLAIM_BUSY = 2;

// A Web Lock the page holds until this goes.
class PageClaim final : public InterfaceClaim {
public:
    explicit PageClaim(int number) : m_number(number) {}
    ~PageClaim() override { MAIN_THREAD_EM_ASM(KorvanHid.unclaim($0), m_number); }

private:
    int m_number;
};

} // namespace

ClaimResult WebHidBackend::Claim(const std::string& path)
{
    const auto number = DeviceOfPath(path);
    if (!number || !FindPresent(*number))
        return {nullptr, OpenError::NotFound, "No such device"};
    const int call = m_calls.Start();
    // The claim's number is chosen here rather than by the page, so the claim can be withdrawn
    // below even when no answer came.
    const int claimNumber = m_nextClaim++;
    MAIN_THREAD_EM_ASM(KorvanHid.claim($0, $1, $2), *number, call, claimNumber);
    const auto result = m_calls.Wait(call, OPEN_LIMIT);
    if (result == CLAIMED)
        return {std::make_unique<PageClaim>(claimNumber), OpenError::None, {}};
    // A lock granted after the wait gave up is let go at once.
    MAIN_THREAD_EM_ASM(KorvanHid.unclaim($0), claimNumber);
    if (result == CLAIM_BUSY)
        return {nullptr, OpenError::Busy, "held by another tab or window"};
    return {nullptr, OpenError::Other, "The browser could not hold the gamepad for this page"};
}

bool WebHidBackend::Send(int device, std::span<const std::uint8_t> report)
{
    const int call = m_calls.Start();
    // The page copies the bytes before this returns.
    MAIN_THREAD_EM_ASM(KorvanHid.send($0, $1, $2, $3, $4), device, call, report[0], PageNumber(report.data() + 1),
                       static_cast<int>(report.size() - 1));
    // No answer within the limit compares unequal to 1, so it counts as a failed send.
    return m_calls.Wait(call, SEND_LIMIT) == 1;
}

std::unique_ptr<DeviceNotification> WebHidBackend::Subscribe(DeviceEventTarget& target)
{
    return m_subscribers.Subscribe(target);
}

void WebHidBackend::OnDeviceArrived(int device, DeviceIds ids)
{
    {
        std::lock_guard lock(m_mutex);
        auto& entry = m_devices[device];
        if (entry)
            return; // already known
        entry = std::make_shared<Device>();
        entry->number = device;
        entry->ids = ids;
    }
    // Delivered after the mutex is released, so a subscriber that lists or opens devices in
    // response can take it.
    m_subscribers.Deliver(DEVICE_ARRIVAL);
    m_subscribers.Deliver(DEVICE_NODES_CHANGED);
}

void WebHidBackend::OnDeviceLeft(int device)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_devices.find(device);
        if (found == m_devices.end())
            return;
        // Open handles keep the device after the erase below and learn of the unplug from this
        // flag alone; the wake-up spares their readers the rest of the time-out.
        found->second->present = false;
        found->second->changed.notify_all();
        m_devices.erase(found);
    }
    m_subscribers.Deliver(DEVICE_REMOVE_COMPLETE);
    m_subscribers.Deliver(DEVICE_NODES_CHANGED);
}

void WebHidBackend::OnInputReport(int device, std::uint8_t reportId, std::span<const std::uint8_t> data)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_devices.find(device);
    if (found == m_devices.end())
        return;
    ReportBuffer report{};
    report[0] = reportId;
    // The page gives the ID apart from the data, so the data starts at index 1. Data longer than
    // the buffer less that byte is cut off, and what shorter data leaves stays 0.
    std::copy_n(data.begin(), std::min(data.size(), report.size() - 1), report.begin() + 1);
    for (const auto& reader : found->second->readers) {
        if (reader->reports.size() == QUEUE_LIMIT)
            reader->reports.pop_front(); // the oldest goes, as hidraw drops it
        reader->reports.push_back(report);
    }
    found->second->changed.notify_all();
}

} // namespace platform::hid::webhid
