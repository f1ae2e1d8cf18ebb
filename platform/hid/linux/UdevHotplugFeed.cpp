/*
 * Brings hidraw hot-plug events from a libudev netlink monitor. Opening a feed picks the source,
 * narrows the monitor to hidraw and starts receiving; any failed step gives null. The feed then
 * lends out the monitor's descriptor for polling and, once that is readable, drains the queued
 * devices into event codes.
 */
#include "platform/hid/linux/UdevHotplugFeed.h"

#include <optional>
#include <string_view>

#include "platform/hid/HidBackend.h"
#include "platform/hid/linux/UdevPtr.h"

namespace platform::hid::hidraw {

namespace {

std::optional<std::uint16_t> EventOfAction(const char* action)
{
    if (action == nullptr)
        return std::nullopt;
    const std::string_view name(action);
    if (name == "add")
        return DEVICE_ARRIVAL;
    if (name == "remove")
        return DEVICE_REMOVE_COMPLETE;
    return std::nullopt; // "change", "bind" and the like add or remove nothing
}

class UdevHotplugFeed final : public HotplugFeed {
public:
    UdevHotplugFeed(UdevPtr<udev> context, UdevPtr<udev_monitor> monitor)
        : m_context(std::move(context)), m_monitor(std::move(monitor))
    {
    }

    int Descriptor() const override { return udev_monitor_get_fd(m_monitor.get()); }

    std::vector<std::uint16_t> ReceivePending() override
    {
        std::vector<std::uint16_t> events;
        // The monitor socket does not block: this ends when it is drained.
        while (const UdevPtr<udev_device> device{udev_monitor_receive_device(m_monitor.get())}) {
            // Other actions are taken off the queue too, so a wake-up may yield an empty list.
            if (const auto eventType = EventOfAction(udev_device_get_action(device.get())))
                events.push_back(*eventType);
        }
        return events;
    }

private:
    const UdevPtr<udev> m_context;
    // Declared after the context, so it is destroyed first.
    const UdevPtr<udev_monitor> m_monitor;
};

} // namespace

std::unique_ptr<HotplugFeed> OpenUdevHotplugFeed(MonitorSource source)
{
    UdevPtr<udev> context(udev_new());
    if (!context)
        return nullptr;
    UdevPtr<udev_monitor> monitor(udev_monitor_new_from_netlink(context.get(), NetlinkSourceName(source)));
    // The filter is set before receiving starts, so that events of other subsystems do not queue
    // up in the socket.
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0)
        return nullptr;
    return std::make_unique<UdevHotplugFeed>(std::move(context), std::move(monitor));
}

} // namespace platform::hid::hidraw
