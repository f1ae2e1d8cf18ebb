#pragma once
// Records device events from a backend's delivery thread and lets a test
// wait for them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/hid/HidBackend.h"

class WaitingEventTarget final : public platform::hid::DeviceEventTarget {
public:
    // Only there so that a lost event fails the test instead of hanging it.
    static constexpr std::chrono::seconds GIVE_UP_AFTER{10};

    void OnDeviceEvent(std::uint16_t eventType) override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(eventType);
        m_changed.notify_all();
    }

    // The events so far, once there are at least `count`.
    std::vector<std::uint16_t> WaitForEvents(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, GIVE_UP_AFTER, [&] { return m_events.size() >= count; });
        return m_events;
    }

    std::vector<std::uint16_t> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::uint16_t> m_events;
};
