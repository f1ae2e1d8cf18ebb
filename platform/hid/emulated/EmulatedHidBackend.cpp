/*
 * Plays a HID bus inside the process. A write goes to the device's model, whose replies are put
 * into the queue of each open reader together with the time they become readable; Read sleeps
 * until the first of them is due. Delayed arrivals, self-unplugs and events wait in one list
 * ordered by time, which the delivery thread works off. One mutex guards this shared state, and
 * the backend's methods ending in Locked expect the caller to hold it. One condition variable
 * wakes readers, the other the delivery thread and WaitForDeliveries.
 */
#include "platform/hid/emulated/EmulatedHidBackend.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#include "platform/hid/emulated/PreciseWait.h"

namespace platform::hid::emulated {

namespace {

// Input reports an open handle keeps before the oldest is dropped (the ring
// buffer of a real HID stack is of this order).
constexpr std::size_t QUEUE_LIMIT = 64;

using Clock = std::chrono::steady_clock;

// How often a condition an arrival waits for is asked: soon enough for a
// person or a script, rare enough to cost nothing.
constexpr std::chrono::milliseconds POLL_INTERVAL{20};

} // namespace

// Owned by the reading handle; the device holds it only weakly, so a closed handle's queue does
// not live on with the device.
struct EmulatedHidBackend::Queue {
    struct Entry {
        ReportBuffer report;
        // May lie in the future; until then Read treats the entry as not there.
        Clock::time_point readyAt;
    };
    std::deque<Entry> entries; // ordered by readyAt
};

// Shared by the bus, the open handles and a claim, so it outlives its own unplugging.
struct EmulatedHidBackend::Device {
    VirtualInterface info;
    // Cleared on removal and not set again: plugging the same path later makes a new Device, and
    // old handles stay dead.
    bool present = true;
    // Counts successful opens and does not go down; liveHandles does when a handle closes.
    int openCount = 0;
    int liveHandles = 0;
    bool claimed = false;
    std::vector<std::weak_ptr<Queue>> readers;
};

// Holds one of three kinds of work. DeliveryLoop looks at leavingPath first, then at arriving, and
// takes what is left as an event.
struct EmulatedHidBackend::Action {
    Clock::time_point due;
    std::uint16_t eventType = 0;      // an event to deliver, or
    std::string leavingPath;          // a device that unplugs itself, or
    std::shared_ptr<Device> arriving; // a device plugged in later
};

namespace {

std::shared_ptr<EmulatedHidBackend::Device> NewDevice(VirtualInterface info)
{
    auto device = std::make_shared<EmulatedHidBackend::Device>();
    device->info = std::move(info);
    return device;
}

} // namespace

// The delay `after` runs from the moment `ready` was seen to hold, not from the call of PlugWhen.
struct EmulatedHidBackend::ConditionalArrival {
    std::function<bool()> ready;
    Duration after;
    std::shared_ptr<Device> arriving;
};

class EmulatedHidBackend::Handle final : public HidHandle {
public:
    Handle(EmulatedHidBackend& backend, std::shared_ptr<Device> device, std::shared_ptr<Queue> queue, Access access)
        : m_backend(backend), m_device(std::move(device)), m_queue(std::move(queue)), m_access(access)
    {
    }

    // Undoes the counting done in Open. It also works after the device left, since the handle
    // keeps the Device alive.
    ~Handle() override
    {
        std::lock_guard lock(m_backend.m_mutex);
        --m_device->liveHandles;
        --m_backend.m_liveHandles;
    }

    std::optional<DeviceIds> Ids() override
    {
        std::lock_guard lock(m_backend.m_mutex);
        if (!m_device->present)
            return std::nullopt;
        return m_device->info.ids;
    }

    // Needs no lock, as the info does not change once the device is made. Unlike Ids, it still
    // answers after an unplug.
    std::optional<ReportLengths> Lengths() override { return m_device->info.lengths; }

    bool Write(std::span<const std::uint8_t> report) override
    {
        // Reply delays, the departure and the blocking time are measured from here, so time spent
        // waiting for the lock or in the model does not shift them.
        const auto start = Clock::now();
        // Without a model the defaults stand: written, no replies, no blocking.
        WriteOutcome outcome;
        {
            std::lock_guard lock(m_backend.m_mutex);
            if (m_access == Access::ReadOnly || !m_device->present)
                return false;
            // Runs under the bus mutex, which is what serializes the calls. A model must therefore
            // not call backend methods that take this mutex.
            if (m_device->info.model)
                outcome = m_device->info.model->OnOutputReport(report);
            for (const TimedReport& reply : outcome.replies)
                Deliver(reply.report, start + reply.delay);
            if (outcome.leaveAfter)
                m_backend.ScheduleLocked(Action{start + *outcome.leaveAfter, 0, m_device->info.path, {}});
            // A sleeping reader has to work out its wake time anew, since a reply may be due
            // before its deadline.
            m_backend.m_reportsChanged.notify_all();
        }
        // The waits are made without the lock, so other handles and the delivery thread carry on
        // meanwhile.
        if (outcome.stalled) {
            PreciseWaitUntil(start + std::chrono::milliseconds(WRITE_TIMEOUT_MS));
            return false;
        }
        if (!outcome.written)
            return false;
        PreciseWaitUntil(start + outcome.writeTime);
        return true;
    }

    ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) override
    {
        // Opened for writing only, so there is no queue to read from.
        if (!m_queue)
            return ReadOutcome::Failed;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::unique_lock lock(m_backend.m_mutex);
        for (;;) {
            const auto now = Clock::now();
            auto& entries = m_queue->entries;
            // Asked before presence and deadline: a report that was ready before the unplug can
            // still be read, and a timeout of 0 still fetches one that is waiting.
            if (!entries.empty() && entries.front().readyAt <= now) {
                report = entries.front().report;
                entries.pop_front();
                return ReadOutcome::Report;
            }
            if (!m_device->present)
                return ReadOutcome::Failed;
            if (now >= deadline)
                return ReadOutcome::TimedOut;
            // Sleeps until the deadline or the next queued report, whichever is first: with a
            // timeout of 100 ms and a reply due in 4 ms it wakes after 4. The loop then checks
            // everything again, so an early wake does no harm.
            auto wake = deadline;
            if (!entries.empty())
                wake = std::min(wake, entries.front().readyAt);
            WaitUntilLocked(m_backend.m_reportsChanged, lock, wake);
        }
    }

private:
    void Deliver(const ReportBuffer& report, Clock::time_point readyAt)
    {
        auto& readers = m_device->readers;
        std::erase_if(readers, [](const std::weak_ptr<Queue>& q) { return q.expired(); });
        for (const auto& weak : readers) {
            auto queue = weak.lock();
            auto& entries = queue->entries;
            // Keeps the queue sorted by time, with equal times in order of insertion. A report due
            // at 4 ms goes between those due at 2 and 6, even if it was written last.
            const auto pos = std::upper_bound(entries.begin(), entries.end(), readyAt,
                                              [](Clock::time_point t, const Queue::Entry& e) { return t < e.readyAt; });
            entries.insert(pos, Queue::Entry{report, readyAt});
            // The 65th entry pushes out the one with the earliest time.
            if (entries.size() > QUEUE_LIMIT)
                entries.pop_front();
        }
    }

    // Handles and claims lock the backend's mutex when they are destroyed, so the backend must
    // outlive them.
    EmulatedHidBackend& m_backend;
    std::shared_ptr<Device> m_device;
    std::shared_ptr<Queue> m_queue; // null for a write-only handle
    Access m_access;
};

// The claim is released by destroying this object. It clears the flag of the Device it was made
// for, so a late release does not touch a new device at the same path.
class EmulatedHidBackend::HeldClaim final : public InterfaceClaim {
public:
    HeldClaim(EmulatedHidBackend& backend, std::shared_ptr<Device> device)
        : m_backend(backend), m_device(std::move(device))
    {
    }

    ~HeldClaim() override
    {
        std::lock_guard lock(m_backend.m_mutex);
        m_device->claimed = false;
    }

private:
    EmulatedHidBackend& m_backend;
    std::shared_ptr<Device> m_device;
};

// The thread starts using the members at once. It is declared last in the class, so that the
// others are constructed before it runs.
EmulatedHidBackend::EmulatedHidBackend() : m_deliveryThread([this] { DeliveryLoop(); }) {}

EmulatedHidBackend::~EmulatedHidBackend()
{
    {
        // Set under the lock, so that the loop cannot miss it between its check and its wait.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_actionsChanged.notify_all();
    }
    // Joined after the lock is released, because the loop needs the mutex to see m_stopping.
    // Actions still in the list are dropped.
    m_deliveryThread.join();
}

void EmulatedHidBackend::Plug(VirtualInterface device, Duration after)
{
    std::lock_guard lock(m_mutex);
    auto entry = NewDevice(std::move(device));
    // A delay of zero or less plugs the device in before the call returns; only its events are
    // left to the delivery thread.
    if (after > Duration::zero())
        ScheduleLocked(Action{Clock::now() + after, 0, {}, std::move(entry)});
    else
        AddLocked(std::move(entry));
}

void EmulatedHidBackend::PlugWhen(VirtualInterface device, std::function<bool()> ready, Duration after)
{
    std::lock_guard lock(m_mutex);
    m_conditionalArrivals.push_back(ConditionalArrival{std::move(ready), after, NewDevice(std::move(device))});
    // The condition may hold already.
    m_nextPoll = Clock::now();
    m_actionsChanged.notify_all();
}

// Both events carry the same time and keep their order, as ScheduleLocked inserts behind equal
// times.
void EmulatedHidBackend::AddLocked(std::shared_ptr<Device> device)
{
    m_devices.push_back(std::move(device));
    const auto now = Clock::now();
    ScheduleLocked(Action{now, DEVICE_ARRIVAL, {}, {}});
    ScheduleLocked(Action{now, DEVICE_NODES_CHANGED, {}, {}});
}

// If two devices share a path, the one plugged first is found.
std::shared_ptr<EmulatedHidBackend::Device> EmulatedHidBackend::FindLocked(const std::string& path) const
{
    const auto it =
        std::find_if(m_devices.begin(), m_devices.end(), [&](const auto& d) { return d->info.path == path; });
    return it == m_devices.end() ? nullptr : *it;
}

bool EmulatedHidBackend::Unplug(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (!FindLocked(path))
        return false;
    RemoveLocked(path);
    return true;
}

bool EmulatedHidBackend::IsPresent(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    return FindLocked(path) != nullptr;
}

int EmulatedHidBackend::OpenCount(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto device = FindLocked(path);
    return device ? device->openCount : 0;
}

int EmulatedHidBackend::LiveHandleCount(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto device = FindLocked(path);
    return device ? device->liveHandles : 0;
}

int EmulatedHidBackend::LiveHandleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_liveHandles;
}

void EmulatedHidBackend::RemoveLocked(const std::string& path)
{
    const auto device = FindLocked(path);
    if (!device)
        return; // it left already
    const auto now = Clock::now();
    // Handles find out through this flag, as they do not look the device up in m_devices again.
    device->present = false;
    // What the device had not yet sent never leaves it.
    for (const auto& weak : device->readers)
        if (auto queue = weak.lock())
            std::erase_if(queue->entries, [&](const Queue::Entry& e) { return e.readyAt > now; });
    // Only the bus lets go here; open handles and a claim may still hold the Device.
    std::erase(m_devices, device);
    ScheduleLocked(Action{now, DEVICE_REMOVE_COMPLETE, {}, {}});
    ScheduleLocked(Action{now, DEVICE_NODES_CHANGED, {}, {}});
    // Blocked readers wake and return Failed at once instead of sitting out their timeout.
    m_reportsChanged.notify_all();
}

// Inserts behind actions of the same time, so those run in the order they were scheduled. The
// notification is needed because the new action may be due before the one the delivery thread
// sleeps for.
void EmulatedHidBackend::ScheduleLocked(Action action)
{
    const auto pos = std::upper_bound(m_actions.begin(), m_actions.end(), action.due,
                                      [](Clock::time_point t, const Action& a) { return t < a.due; });
    m_actions.insert(pos, std::move(action));
    m_actionsChanged.notify_all();
}

// Enters and leaves with the lock held but gives it up in between. It runs on the delivery thread,
// so a slow condition holds up events and arrivals too.
void EmulatedHidBackend::PollConditions(std::unique_lock<std::mutex>& lock)
{
    m_nextPoll = Clock::now() + POLL_INTERVAL;
    // The conditions are the caller's code: asked unlocked, so that they may
    // take their time or look at the bus themselves.
    std::vector<ConditionalArrival> polled = std::exchange(m_conditionalArrivals, {});
    lock.unlock();
    // Moves the arrivals still waiting to the front and keeps their order: if only B of A, B, C
    // holds, the result is A, C, B and `holding` points at B.
    const auto holding = std::stable_partition(polled.begin(), polled.end(),
                                               [](const ConditionalArrival& arrival) { return !arrival.ready(); });
    lock.lock();
    for (auto arrival = holding; arrival != polled.end(); ++arrival)
        ScheduleLocked(Action{Clock::now() + arrival->after, 0, {}, std::move(arrival->arriving)});
    // Those still waiting go before any plugged while they were asked.
    polled.erase(holding, polled.end());
    m_conditionalArrivals.insert(m_conditionalArrivals.begin(), std::make_move_iterator(polled.begin()),
                                 std::make_move_iterator(polled.end()));
}

void EmulatedHidBackend::WaitForWork(std::unique_lock<std::mutex>& lock)
{
    // With nothing planned there is no time to wake at, so only a notification ends the wait.
    if (m_actions.empty() && m_conditionalArrivals.empty()) {
        m_actionsChanged.wait(lock);
        return;
    }
    // Takes the earlier of the next action and the next poll: with an action due in 50 ms and a
    // poll in 20, it wakes after 20. An early wake is fine, as DeliveryLoop checks again.
    auto wake = m_actions.empty() ? m_nextPoll : m_actions.front().due;
    if (!m_conditionalArrivals.empty())
        wake = std::min(wake, m_nextPoll);
    m_actionsChanged.wait_until(lock, wake);
}

// Each pass does one piece of work and then starts over, because the lock may have been released
// and the lists changed meanwhile.
void EmulatedHidBackend::DeliveryLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return;
        const auto now = Clock::now();
        // Goes ahead of due actions but cannot starve them, as PollConditions moves m_nextPoll on
        // by the interval unless PlugWhen asks for an earlier poll.
        if (!m_conditionalArrivals.empty() && m_nextPoll <= now) {
            PollConditions(lock);
            continue;
        }
        if (m_actions.empty() || m_actions.front().due > now) {
            WaitForWork(lock);
            continue;
        }
        // Taken out of the list first, since removing or adding a device inserts new actions into
        // it.
        Action action = std::move(m_actions.front());
        m_actions.pop_front();
        if (!action.leavingPath.empty()) {
            RemoveLocked(action.leavingPath);
            continue;
        }
        if (action.arriving) {
            AddLocked(std::move(action.arriving));
            continue;
        }
        // The event has left the list but is not delivered yet; without this flag
        // WaitForDeliveries would take it as done.
        m_delivering = true;
        // Delivered without the lock, so that the subscribers' code can call the backend.
        lock.unlock();
        m_subscribers.Deliver(action.eventType);
        lock.lock();
        m_delivering = false;
        m_actionsChanged.notify_all();
    }
}

// Actions due after the call are not waited for. Called on the delivery thread during a delivery
// it would never return, since m_delivering stays set until that delivery ends.
void EmulatedHidBackend::WaitForDeliveries()
{
    const auto calledAt = Clock::now();
    std::unique_lock lock(m_mutex);
    m_actionsChanged.wait(lock,
                          [&] { return (m_actions.empty() || m_actions.front().due > calledAt) && !m_delivering; });
}

std::vector<InterfaceInfo> EmulatedHidBackend::ListInterfaces()
{
    std::lock_guard lock(m_mutex);
    std::vector<InterfaceInfo> list;
    list.reserve(m_devices.size());
    for (const auto& device : m_devices)
        list.push_back(InterfaceInfo{device->info.path, device->info.ids});
    return list;
}

OpenResult EmulatedHidBackend::Open(const std::string& path, Access access)
{
    std::lock_guard lock(m_mutex);
    const auto device = FindLocked(path);
    if (!device)
        return {nullptr, OpenError::NotFound, "No such device"};
    // ReadWrite counts as both, so it needs both permissions.
    const bool reads = access != Access::WriteOnly;
    const bool writes = access != Access::ReadOnly;
    if ((reads && !device->info.allowRead) || (writes && !device->info.allowWrite))
        return {nullptr, OpenError::PermissionDenied, "Permission denied"};
    std::shared_ptr<Queue> queue;
    if (reads) {
        queue = std::make_shared<Queue>();
        device->readers.push_back(queue);
    }
    // Refused opens have returned by now and are not counted. The Handle's destructor takes the
    // live counts down again.
    ++device->openCount;
    ++device->liveHandles;
    ++m_liveHandles;
    return {std::make_unique<Handle>(*this, device, std::move(queue), access), OpenError::None, {}};
}

// A claim only shuts out other claims: Open does not look at the flag.
ClaimResult EmulatedHidBackend::Claim(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto device = FindLocked(path);
    if (!device)
        return {nullptr, OpenError::NotFound, "No such device"};
    // Claiming asks for what an update needs first: writing.
    if (!device->info.allowWrite)
        return {nullptr, OpenError::PermissionDenied, "Permission denied"};
    if (device->claimed)
        return {nullptr, OpenError::Busy, "held by another program"};
    device->claimed = true;
    return {std::make_unique<HeldClaim>(*this, device), OpenError::None, {}};
}

std::unique_ptr<DeviceNotification> EmulatedHidBackend::Subscribe(DeviceEventTarget& target)
{
    return m_subscribers.Subscribe(target);
}

} // namespace platform::hid::emulated
