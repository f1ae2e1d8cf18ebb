#pragma once
// Recording stand-ins for the debugger output and a device-event target.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "platform/sys/DebugOutput.h"

class RecordingDebugOutput final : public platform::sys::DebugOutput {
public:
    void Write(std::string_view text) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(text);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class RecordingEventTarget final : public platform::hid::DeviceEventTarget {
public:
    void OnDeviceEvent(std::uint16_t eventType) override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(eventType);
    }
    std::vector<std::uint16_t> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::uint16_t> m_events;
};
