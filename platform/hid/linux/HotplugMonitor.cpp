#include "platform/hid/linux/HotplugMonitor.h"

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>

#include <poll.h>
#include <sys/eventfd.h>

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

} // namespace

std::unique_ptr<HotplugMonitor> HotplugMonitor::Start(MonitorSource source)
{
    UdevPtr<udev> context(udev_new());
    if (!context)
        return nullptr;
    UdevPtr<udev_monitor> monitor(udev_monitor_new_from_netlink(context.get(), NetlinkSourceName(source)));
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0)
        return nullptr;
    UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop.IsValid())
        return nullptr;
    return std::unique_ptr<HotplugMonitor>(new HotplugMonitor(std::move(context), std::move(monitor), std::move(stop)));
}

HotplugMonitor::HotplugMonitor(UdevPtr<udev> context, UdevPtr<udev_monitor> monitor, UniqueFd stop)
    : m_context(std::move(context)), m_monitor(std::move(monitor)), m_stop(std::move(stop)),
      m_thread([this] { Run(); })
{
}

HotplugMonitor::~HotplugMonitor()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stop.Get(), &one, sizeof one);
    m_thread.join();
}

std::unique_ptr<DeviceNotification> HotplugMonitor::Subscribe(DeviceEventTarget& target)
{
    return m_subscribers.Subscribe(target);
}

void HotplugMonitor::Run()
{
    std::array<pollfd, 2> watched{{{udev_monitor_get_fd(m_monitor.get()), POLLIN, 0}, {m_stop.Get(), POLLIN, 0}}};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        if ((watched[0].revents & POLLIN) == 0)
            return; // the socket failed: no event will come any more
        ReceivePending();
    }
}

void HotplugMonitor::ReceivePending()
{
    // The monitor socket does not block: this ends when it is drained.
    while (const UdevPtr<udev_device> device{udev_monitor_receive_device(m_monitor.get())}) {
        const auto eventType = EventOfAction(udev_device_get_action(device.get()));
        if (!eventType)
            continue;
        m_subscribers.Deliver(*eventType);
        m_subscribers.Deliver(DEVICE_NODES_CHANGED);
    }
}

} // namespace platform::hid::hidraw
