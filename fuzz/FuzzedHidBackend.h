#pragma once
// A HID backend with one gamepad interface whose traffic plays out a fuzzed
// byte stream, so that a fuzzer decides every outcome the channel can see.
// Each write takes one byte (0: the write fails); each read takes one byte
// for its outcome (a multiple of 3: a report of the next 65 bytes, report ID
// first; one more: a time-out; two more: a failure). A stream that has run
// out fails every call, as a channel to a gamepad that left does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "update/GamepadChannel.h"

class FuzzedByteStream {
public:
    explicit FuzzedByteStream(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<std::uint8_t> Next()
    {
        if (m_bytes.empty())
            return std::nullopt;
        const std::uint8_t byte = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return byte;
    }

    // Up to `count` bytes: fewer when the stream ends.
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        const auto taken = m_bytes.first(std::min(count, m_bytes.size()));
        m_bytes = m_bytes.subspan(taken.size());
        return taken;
    }

    bool Empty() const { return m_bytes.empty(); }

private:
    std::span<const std::uint8_t> m_bytes;
};

class FuzzedHidBackend final : public platform::hid::HidBackend {
public:
    static constexpr const char* PATH = "fuzz/gamepad";

    explicit FuzzedHidBackend(FuzzedByteStream& stream) : m_stream(stream) {}

    std::vector<platform::hid::InterfaceInfo> ListInterfaces() override { return {{PATH, std::nullopt}}; }

    platform::hid::OpenResult Open(const std::string& path, platform::hid::Access) override
    {
        if (path != PATH)
            return {nullptr, platform::hid::OpenError::NotFound, {}};
        return {std::make_unique<Handle>(m_stream), platform::hid::OpenError::None, {}};
    }

    platform::hid::ClaimResult Claim(const std::string&) override
    {
        return {std::make_unique<platform::hid::InterfaceClaim>(), platform::hid::OpenError::None, {}};
    }

    std::unique_ptr<platform::hid::DeviceNotification> Subscribe(platform::hid::DeviceEventTarget&) override
    {
        return nullptr;
    }

private:
    class Handle final : public platform::hid::HidHandle {
    public:
        explicit Handle(FuzzedByteStream& stream) : m_stream(stream) {}

        std::optional<platform::hid::DeviceIds> Ids() override
        {
            return platform::hid::DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID};
        }

        bool Write(std::span<const std::uint8_t>) override { return m_stream.Next().value_or(0) != 0; }

        platform::hid::ReadOutcome Read(platform::hid::ReportBuffer& report, std::uint32_t) override
        {
            const auto outcome = m_stream.Next();
            if (!outcome || *outcome % 3 == 2)
                return platform::hid::ReadOutcome::Failed;
            if (*outcome % 3 == 1)
                return platform::hid::ReadOutcome::TimedOut;
            const auto bytes = m_stream.Take(report.size());
            std::copy(bytes.begin(), bytes.end(), report.begin());
            return platform::hid::ReadOutcome::Report;
        }

    private:
        FuzzedByteStream& m_stream;
    };

    FuzzedByteStream& m_stream;
};
