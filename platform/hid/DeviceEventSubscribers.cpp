/*
 * Passes device events to subscribed targets, releasing the mutex around each callback so that a
 * target may subscribe or unsubscribe from within it. m_deliveringThread marks a running delivery,
 * and an unsubscribing thread waits for it to clear.
 */
#include "platform/hid/DeviceEventSubscribers.h"

#include <algorithm>

namespace platform::hid {

class DeviceEventSubscribers::Notification final : public DeviceNotification {
public:
    Notification(DeviceEventSubscribers& owner, std::shared_ptr<Subscriber> subscriber)
        : m_owner(owner), m_subscriber(std::move(subscriber))
    {
    }
    ~Notification() override { m_owner.Unsubscribe(m_subscriber); }

private:
    // A reference, so the subscribers object must outlive every notification it hands out.
    DeviceEventSubscribers& m_owner;
    std::shared_ptr<Subscriber> m_subscriber;
};

std::unique_ptr<DeviceNotification> DeviceEventSubscribers::Subscribe(DeviceEventTarget& target)
{
    std::lock_guard lock(m_mutex);
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->target = &target;
    m_subscribers.push_back(subscriber);
    return std::make_unique<Notification>(*this, std::move(subscriber));
}

void DeviceEventSubscribers::Deliver(std::uint16_t eventType)
{
    std::unique_lock lock(m_mutex);
    // Deliveries come from one thread; a second one waits its turn.
    m_deliveryEnded.wait(lock, [this] { return m_deliveringThread == std::thread::id(); });
    m_deliveringThread = std::this_thread::get_id();
    // The copy keeps the loop valid while callbacks change m_subscribers; a target added meanwhile
    // first hears the next event.
    const auto subscribers = m_subscribers;
    for (const auto& subscriber : subscribers) {
        if (!subscriber->active)
            continue;
        lock.unlock();
        subscriber->target->OnDeviceEvent(eventType);
        lock.lock();
    }
    m_deliveringThread = std::thread::id();
    m_deliveryEnded.notify_all();
}

void DeviceEventSubscribers::Unsubscribe(const std::shared_ptr<Subscriber>& subscriber)
{
    std::unique_lock lock(m_mutex);
    subscriber->active = false;
    std::erase(m_subscribers, subscriber);
    // The wait lasts for the whole delivery, so the caller must not hold a lock that a callback
    // needs. On the delivering thread it would never end.
    if (m_deliveringThread != std::this_thread::get_id())
        m_deliveryEnded.wait(lock, [this] { return m_deliveringThread == std::thread::id(); });
}

} // namespace platform::hid
