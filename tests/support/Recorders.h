/*
 * Collects, in order of arrival, what other code writes or signals, for a test to look at later.
 * Both recorders put their input into a mutex-guarded list.
 */
#pragma once
// Recording stand-ins for the debugger output and a device-event target;
// both may be called from other threads.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "platform/sys/DebugOutput.h"

template <typename Item>
class RecordedList {
public:
    void Add(Item item)
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    std::vector<Item> All() const
    {
        // The copy is made under the lock, so the caller can walk it while other threads go on
        // adding.
        std::lock_guard lock(m_mutex);
        return m_items;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Item> m_items;
};

class RecordingDebugOutput final : public platform::sys::DebugOutput {
public:
    // Kept as a string of its own, since the viewed text may be gone after the call.
    void Write(std::string_view text) override { m_lines.Add(std::string(text)); }
    std::vector<std::string> Lines() const { return m_lines.All(); }

private:
    RecordedList<std::string> m_lines;
};

class RecordingEventTarget final : public platform::hid::DeviceEventTarget {
public:
    void OnDeviceEvent(std::uint16_t eventType) override { m_events.Add(eventType); }
    std::vector<std::uint16_t> Events() const { return m_events.All(); }

private:
    RecordedList<std::uint16_t> m_events;
};
