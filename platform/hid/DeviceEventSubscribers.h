#pragma once
// The subscribers of a backend that delivers device events on a thread of its
// own, and that delivery. Once a subscription's destructor has returned its
// target gets no further event, unless the subscription is destroyed by the
// target itself in the middle of a delivery.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace platform::hid {

class DeviceEventSubscribers {
public:
    DeviceEventSubscribers() = default;
    DeviceEventSubscribers(const DeviceEventSubscribers&) = delete;
    DeviceEventSubscribers& operator=(const DeviceEventSubscribers&) = delete;

    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target);
    // Hands the event to every subscriber in the order they subscribed, on
    // the calling thread.
    void Deliver(std::uint16_t eventType);

private:
    struct Subscriber {
        DeviceEventTarget* target = nullptr;
        bool active = true;
    };
    class Notification;

    void Unsubscribe(const std::shared_ptr<Subscriber>& subscriber);

    std::mutex m_mutex;
    std::condition_variable m_deliveryEnded;
    std::vector<std::shared_ptr<Subscriber>> m_subscribers;
    std::thread::id m_deliveringThread; // none while no delivery runs
};

} // namespace platform::hid
