#include "cli/FindGamepad.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "cli/HexText.h"
#include "platform/hid/PermissionHint.h"
#include "update/GamepadModel.h"

namespace cli {

using platform::hid::Access;
using platform::hid::OpenError;

const char* const NO_GAMEPAD_HINT =
    "No gamepad in update mode found. Switch the gamepad off, hold LB + RB and connect it by USB.";

namespace {

std::string NoPermission(const std::string& path)
{
    return "The gamepad at " + path + " cannot be opened: permission denied. " + platform::hid::PermissionHint();
}

// Wakes a waiting search when a device comes or goes.
class ArrivalWaiter final : public platform::hid::DeviceEventTarget {
public:
    void OnDeviceEvent(std::uint16_t) override
    {
        std::lock_guard lock(m_mutex);
        m_changed = true;
        m_wake.notify_all();
    }

    void WaitUntil(std::chrono::steady_clock::time_point deadline)
    {
        // Poll as well, for systems that do not announce every device.
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, until, [this] { return m_changed; });
        m_changed = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_changed = false;
};

// The gamepad interfaces the system lists without opening them but does
// not let us open.
std::optional<std::string> DeniedGamepad(platform::hid::HidBackend& backend)
{
    for (const auto& candidate : backend.ListInterfaces())
        if (IsTargetDevice(candidate.knownIds) &&
            backend.Open(candidate.path, Access::ReadWrite).error == OpenError::PermissionDenied)
            return candidate.path;
    return std::nullopt;
}

FoundGamepad Failure(ExitStatus status, std::string message)
{
    FoundGamepad found;
    found.status = status;
    found.message = std::move(message);
    return found;
}

// One attempt at selecting the gamepad; Updated when selected.
FoundGamepad Select(GamepadConnection& connection, const Options& options)
{
    GamepadChannel& hid = connection.Hid();
    if (options.device) {
        if (hid.SelectDevice(*options.device))
            return {};
        switch (connection.Backend().Open(*options.device, Access::ReadWrite).error) {
        case OpenError::PermissionDenied:
            return Failure(ExitStatus::NoPermission, NoPermission(*options.device));
        case OpenError::None:
            return Failure(ExitStatus::NoGamepad, *options.device + " is not the gamepad in update mode.");
        default:
            return Failure(ExitStatus::NoGamepad, "No device at " + *options.device + ". " + NO_GAMEPAD_HINT);
        }
    }
    std::unique_ptr<platform::hid::HidHandle> probe;
    if (hid.FindDevice(probe))
        return {};
    if (const auto denied = DeniedGamepad(connection.Backend()))
        return Failure(ExitStatus::NoPermission, NoPermission(*denied));
    return Failure(ExitStatus::NoGamepad, NO_GAMEPAD_HINT);
}

} // namespace

FoundGamepad FindGamepad(GamepadConnection& connection, const Options& options,
                         const std::function<bool()>& interrupted)
{
    ArrivalWaiter waiter;
    const auto subscription = options.waitSeconds ? connection.Backend().Subscribe(waiter) : nullptr;
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options.waitSeconds.value_or(0)));
    FoundGamepad found = Select(connection, options);
    while (found.status == ExitStatus::NoGamepad && std::chrono::steady_clock::now() < deadline) {
        if (interrupted())
            return Failure(ExitStatus::Interrupted, "Interrupted while waiting for the gamepad; nothing was written.");
        waiter.WaitUntil(deadline);
        found = Select(connection, options);
    }
    if (found.status != ExitStatus::Updated) {
        if (found.status == ExitStatus::NoGamepad && options.waitSeconds)
            found.message = "Waited " + std::to_string(static_cast<int>(*options.waitSeconds)) + " s. " + found.message;
        return found;
    }

    GamepadChannel& hid = connection.Hid();
    found.path = hid.DevicePath();
    if (!hid.OpenDevice()) {
        if (connection.Backend().Open(found.path, Access::WriteOnly).error == OpenError::PermissionDenied)
            return Failure(ExitStatus::NoPermission, NoPermission(found.path));
        return Failure(ExitStatus::NoGamepad, "The gamepad at " + found.path + " went away while it was opened. " +
                                                  NO_GAMEPAD_HINT);
    }
    const auto model = QueryModelCode(connection.Protocol(), MODEL_QUERY_ATTEMPTS);
    if (!model)
        return Failure(ExitStatus::DeviceFailed,
                       "The gamepad at " + found.path +
                           " does not answer. Reconnect it in update mode (switched off, LB + RB held).");
    if (!IsAcceptedModelCode(*model))
        return Failure(ExitStatus::NoGamepad, "The device at " + found.path + " reports model " + HexText(*model) +
                                                  ", which this updater does not support.");
    found.model = *model;
    return found;
}

std::vector<GamepadListing> ListGamepads(GamepadConnection& connection)
{
    std::vector<GamepadListing> listings;
    GamepadChannel& hid = connection.Hid();
    for (const auto& candidate : connection.Backend().ListInterfaces()) {
        GamepadListing listing{candidate.path, std::nullopt, false};
        if (hid.SelectDevice(candidate.path)) {
            if (hid.OpenDevice())
                listing.model = QueryModelCode(connection.Protocol(), MODEL_QUERY_ATTEMPTS);
        } else if (!IsTargetDevice(candidate.knownIds) ||
                   connection.Backend().Open(candidate.path, Access::ReadWrite).error != OpenError::PermissionDenied) {
            continue;
        } else {
            listing.permissionDenied = true;
        }
        listings.push_back(listing);
    }
    return listings;
}

} // namespace cli
