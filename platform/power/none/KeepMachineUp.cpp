#include "platform/power/KeepMachineUp.h"

namespace platform::power {

// Nothing to ask: the browser decides when the machine sleeps.
struct KeepMachineUp::SystemState {};

KeepMachineUp::KeepMachineUp() = default;

KeepMachineUp::~KeepMachineUp() = default;

} // namespace platform::power
