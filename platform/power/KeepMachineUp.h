#pragma once
// Keeps the machine up while the gamepad is written: a machine that sleeps,
// idles into sleep or shuts down half-way through an update leaves the
// gamepad without complete firmware.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sys/DebugOutput.h"

namespace platform::power {

// Who keeps the machine up and why, as the system shows it to the user.
inline constexpr std::string_view WHO = "Korvan Update";
inline constexpr std::string_view WHY = "Updating the gamepad's firmware";

// While it lives, the machine neither sleeps nor shuts down on its own.
// - Linux: a logind inhibitor lock ("sleep:shutdown:idle", mode "block"),
//   taken over the system bus (DBUS_SYSTEM_BUS_ADDRESS, else the default);
//   the bus gets BUS_PATIENCE to answer, so that a hung bus costs an update
//   no more than that.
// - Windows: the thread's execution state asks for the system to stay up.
//   Destroy it on the thread that made it: the state is that thread's.
// - Elsewhere (the web page) there is nothing to ask.
// Where the machine cannot be kept up (no system bus, no logind, a refusal),
// the update goes on without: WhyNot says why.
class KeepMachineUp {
public:
    static constexpr std::chrono::milliseconds BUS_PATIENCE{1500};

    KeepMachineUp();
    // The same, and a trace line when the machine is not kept up.
    explicit KeepMachineUp(platform::sys::DebugOutput& trace);
    ~KeepMachineUp();
    KeepMachineUp(const KeepMachineUp&) = delete;
    KeepMachineUp& operator=(const KeepMachineUp&) = delete;

    // Empty while the machine is kept up, or where the system has nothing to
    // ask; otherwise why it is not, in a few words.
    const std::string& WhyNot() const { return m_whyNot; }

private:
    struct SystemState;
    std::unique_ptr<SystemState> m_state;
    std::string m_whyNot;
};

} // namespace platform::power
