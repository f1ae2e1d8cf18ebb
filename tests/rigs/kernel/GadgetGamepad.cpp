/*
 * Runs an emulated gamepad behind a USB gadget: Plug binds the gadget, opens its device node and
 * starts a thread in Serve, which passes the host's reports to the emulator and writes back its
 * replies. The eventfd m_stop ends that thread from any of its waits. m_mutex guards m_plugged and
 * the m_emulator pointer, while Serve and SaveFlash work on their own shared copy of the emulator.
 * The gadget is unbound either by the server, when the emulator leaves, or by Unplug once the
 * server has been joined.
 */
#include "GadgetGamepad.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>

namespace {

using Clock = std::chrono::steady_clock;
using platform::hid::hidraw::UniqueFd;

// The report as it crosses the device node, without the report ID that the emulator's buffers
// carry in front.
constexpr std::size_t REPORT_DATA = platform::hid::REPORT_BYTES - 1;
// How long a bound gadget may take to show its /dev/hidgN.
constexpr auto NODE_APPEARS_WITHIN = std::chrono::seconds(10);
// How long a leaving gamepad waits for the host to take its last answer.
constexpr auto LAST_ANSWER_LIMIT = std::chrono::seconds(1);

enum class Wait { Ready, Stopped, Failed };

// Waits until `node` polls `events`, or until the stop descriptor is
// readable, or `until` has passed (then Ready: the caller's time has come).
Wait WaitFor(int node, short events, int stop, std::optional<Clock::time_point> until = std::nullopt)
{
    // The time left is worked out anew on each pass from a fixed end, so interrupted polls do not
    // lengthen the wait.
    for (;;) {
        std::array<pollfd, 2> fds{pollfd{stop, POLLIN, 0}, pollfd{node, events, 0}};
        int timeout = -1;
        if (until) {
            // Rounded up, since a poll that times out counts as the time having come: with 0.4 ms
            // left, rounding down would give 0 and return early. A time already past gives 0, a
            // poll that does not block.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        // With a negative node only the stop descriptor is polled, which makes this a sleep that
        // can be cut short; fds[1].revents then stays 0.
        const int ready = ::poll(fds.data(), node >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Failed;
        // Looked at first, so a stop wins over a node that is ready at the same moment.
        if ((fds[0].revents & POLLIN) != 0)
            return Wait::Stopped;
        if (ready == 0 && until)
            return Wait::Ready;
        if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return Wait::Failed;
        if ((fds[1].revents & events) != 0)
            return Wait::Ready;
    }
}

// Tries every 20 ms, whatever the reason open failed; after the limit the caller gets an invalid
// descriptor and has to check for it.
UniqueFd OpenWhenThere(const std::string& path)
{
    const auto deadline = Clock::now() + NODE_APPEARS_WITHIN;
    for (;;) {
        UniqueFd node(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        if (node.IsValid() || Clock::now() > deadline)
            return node;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

// Index 0 gives the gadget korvan0 on dummy_udc.0. The eventfd must not block, or the draining
// loop in Plug would hang once the counter is 0.
GadgetGamepad::GadgetGamepad(int index, emulator::EmulatorSettings settings)
    : m_stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_gadget("korvan" + std::to_string(index), "dummy_udc." + std::to_string(index)),
      m_emulator(std::make_shared<emulator::GamepadEmulator>(std::move(settings)))
{
}

GadgetGamepad::~GadgetGamepad()
{
    // The server thread uses this object's members, and destroying a std::thread that is still
    // joinable ends the process, so it is joined first.
    Unplug();
}

void GadgetGamepad::Plug(const std::optional<emulator::EmulatorSettings>& settings)
{
    std::lock_guard lock(m_mutex);
    if (m_plugged)
        return;
    // A server that unplugged the gadget itself has ended, or is ending.
    if (m_server.joinable())
        m_server.join();
    if (settings)
        m_emulator = std::make_shared<emulator::GamepadEmulator>(*settings);
    std::uint64_t drained = 0;
    // Unplug leaves its stop signal in the eventfd, and a new server would end at once on it.
    // Drained only after the join above, so that the old server cannot miss it.
    while (::read(m_stop.Get(), &drained, sizeof drained) > 0) {
    }
    m_gadget.Bind();
    // Set before the node is looked up: FunctionNode may throw, and Unplug must then still find
    // the gadget marked as bound.
    m_plugged = true;
    UniqueFd node = OpenWhenThere(m_gadget.FunctionNode());
    if (!node.IsValid()) {
        UnbindLocked();
        throw std::runtime_error("no " + m_gadget.FunctionNode() + " after binding");
    }
    m_server = std::thread([this, fd = node.Release()] { Serve(UniqueFd(fd)); });
}

void GadgetGamepad::Unplug()
{
    const std::uint64_t one = 1;
    if (::write(m_stop.Get(), &one, sizeof one) < 0)
        return;
    // Joined without the mutex, which the server takes to unbind when its gamepad leaves; holding
    // it here could deadlock.
    if (m_server.joinable())
        m_server.join();
    std::lock_guard lock(m_mutex);
    // The server may have unbound the gadget itself before it ended.
    if (m_plugged)
        UnbindLocked();
}

void GadgetGamepad::UnbindLocked()
{
    m_gadget.Unbind();
    m_plugged = false;
}

void GadgetGamepad::SaveFlash(const std::string& path) const
{
    std::shared_ptr<emulator::GamepadEmulator> gamepad;
    {
        std::lock_guard lock(m_mutex);
        // The copy keeps this emulator alive if Plug replaces it meanwhile, and the slow file work
        // runs without the lock.
        gamepad = m_emulator;
    }
    const std::vector<std::uint8_t> flash = gamepad->ReadFlash(0, gamepad->Settings().flashSize);
    // Written aside, then renamed: a reader never sees half of it.
    const std::string partial = path + ".partial";
    std::ofstream file(partial, std::ios::binary);
    file.write(reinterpret_cast<const char*>(flash.data()), static_cast<std::streamsize>(flash.size()));
    // Closed before the check, so that a failed flush counts as well.
    file.close();
    if (!file || std::rename(partial.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Owns the node, so each return closes it; Unplug unbinds only after the join, which keeps the
// close before the unbind.
void GadgetGamepad::Serve(UniqueFd node)
{
    std::shared_ptr<emulator::GamepadEmulator> gamepad;
    {
        std::lock_guard lock(m_mutex);
        gamepad = m_emulator;
    }
    for (;;) {
        if (WaitFor(node.Get(), POLLIN, m_stop.Get()) != Wait::Ready)
            return;
        std::array<std::uint8_t, platform::hid::REPORT_BYTES> report{}; // report ID 0, then what came
        const ssize_t got = ::read(node.Get(), report.data() + 1, REPORT_DATA);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return;
        const auto start = Clock::now();
        // One byte longer than what was read, for the ID in front: 10 bytes read are passed on as
        // 11.
        const auto outcome = gamepad->OnOutputReport(std::span(report.data(), static_cast<std::size_t>(got) + 1));
        for (const auto& reply : outcome.replies) {
            // Delays count from the write, not from the previous reply: 5 ms and 8 ms send at 5
            // and 8, not at 5 and 13.
            if (WaitFor(-1, 0, m_stop.Get(), start + reply.delay) != Wait::Ready ||
                WaitFor(node.Get(), POLLOUT, m_stop.Get()) != Wait::Ready)
                return;
            if (::write(node.Get(), reply.report.data() + 1, REPORT_DATA) != static_cast<ssize_t>(REPORT_DATA))
                return;
        }
        if (outcome.leaveAfter) {
            if (WaitFor(-1, 0, m_stop.Get(), start + *outcome.leaveAfter) != Wait::Ready)
                return;
            // The last answer gets out before the gamepad leaves: f_hid is
            // ready to write again once the host has taken the report.
            if (!outcome.replies.empty() &&
                WaitFor(node.Get(), POLLOUT, m_stop.Get(), Clock::now() + LAST_ANSWER_LIMIT) == Wait::Stopped)
                return;
            ::close(node.Release()); // before the unbind
            // Taken only after the waits, so Plug and SaveFlash are not held up by them.
            std::lock_guard lock(m_mutex);
            UnbindLocked();
            return;
        }
    }
}
