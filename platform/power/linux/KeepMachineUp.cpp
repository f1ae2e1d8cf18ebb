#include "platform/power/KeepMachineUp.h"

#include <cstring>
#include <string>

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace platform::power {

namespace {

constexpr const char* LOGIND = "org.freedesktop.login1";
constexpr const char* LOGIND_PATH = "/org/freedesktop/login1";
constexpr const char* LOGIND_MANAGER = "org.freedesktop.login1.Manager";
constexpr const char* WHAT = "sleep:shutdown:idle";
constexpr const char* MODE = "block";

struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

std::string SystemText(int negativeError)
{
    return std::strerror(-negativeError);
}

// What logind answered to Inhibit: the lock's descriptor, or why there is none.
struct InhibitAnswer {
    bool came = false;
    int lock = -1;
    std::string whyNot;
};

int OnInhibitAnswer(sd_bus_message* reply, void* userData, sd_bus_error*)
{
    auto& answer = *static_cast<InhibitAnswer*>(userData);
    answer.came = true;
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        const sd_bus_error* error = sd_bus_message_get_error(reply);
        answer.whyNot =
            sd_bus_message_is_method_error(reply, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                    sd_bus_message_is_method_error(reply, SD_BUS_ERROR_NAME_HAS_NO_OWNER)
                ? "no logind on the system bus"
                : std::string("logind refused the lock: ") + (error->message ? error->message : error->name);
        return 0;
    }
    int lock = -1;
    const int read = sd_bus_message_read(reply, "h", &lock);
    if (read < 0) {
        answer.whyNot = "logind's answer holds no lock: " + SystemText(read);
        return 0;
    }
    // The message owns its descriptor: the lock needs one of its own.
    answer.lock = ::fcntl(lock, F_DUPFD_CLOEXEC, 3);
    if (answer.lock < 0)
        answer.whyNot = "cannot keep logind's lock: " + SystemText(-errno);
    return 0;
}

// Asks logind for the lock and drives the bus until the answer comes or the
// patience runs out: sd-bus's own waits (authentication, the method call)
// are far longer than an update may be held up.
InhibitAnswer Inhibit()
{
    InhibitAnswer answer;
    sd_bus* opened = nullptr;
    if (const int failed = sd_bus_open_system(&opened); failed < 0) {
        answer.whyNot = "no system bus (" + SystemText(failed) + ")";
        return answer;
    }
    const Bus bus(opened);
    sd_bus_slot* call = nullptr;
    if (const int failed =
            sd_bus_call_method_async(bus.get(), &call, LOGIND, LOGIND_PATH, LOGIND_MANAGER, "Inhibit", OnInhibitAnswer,
                                     &answer, "ssss", WHAT, std::string(WHO).c_str(), std::string(WHY).c_str(), MODE);
        failed < 0) {
        answer.whyNot = "cannot ask logind (" + SystemText(failed) + ")";
        return answer;
    }
    const Slot pending(call); // goes before the bus: no answer reaches `answer` afterwards
    const auto deadline = std::chrono::steady_clock::now() + KeepMachineUp::BUS_PATIENCE;
    while (!answer.came) {
        const int processed = sd_bus_process(bus.get(), nullptr);
        if (processed < 0) {
            answer.whyNot = "the system bus failed (" + SystemText(processed) + ")";
            return answer;
        }
        if (processed > 0)
            continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            answer.whyNot = "the system bus did not answer in time";
            return answer;
        }
        if (const int failed = sd_bus_wait(bus.get(), static_cast<std::uint64_t>(left.count())); failed < 0) {
            answer.whyNot = "the system bus failed (" + SystemText(failed) + ")";
            return answer;
        }
    }
    return answer;
}

} // namespace

// The lock lasts while its descriptor is open.
struct KeepMachineUp::SystemState {
    int lock = -1;
    ~SystemState()
    {
        if (lock >= 0)
            ::close(lock);
    }
};

KeepMachineUp::KeepMachineUp() : m_state(std::make_unique<SystemState>())
{
    InhibitAnswer answer = Inhibit();
    m_state->lock = answer.lock;
    m_whyNot = std::move(answer.whyNot);
}

KeepMachineUp::~KeepMachineUp() = default;

} // namespace platform::power
