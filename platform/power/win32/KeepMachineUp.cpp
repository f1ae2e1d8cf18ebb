#include "platform/power/KeepMachineUp.h"

#include <windows.h>

namespace platform::power {

// The request is the thread's execution state: set here, cleared by the
// destructor on the same thread.
struct KeepMachineUp::SystemState {
    bool asked = false;
};

KeepMachineUp::KeepMachineUp() : m_state(std::make_unique<SystemState>())
{
    m_state->asked = ::SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
    if (!m_state->asked)
        m_whyNot = "the system refused to stay up";
}

KeepMachineUp::~KeepMachineUp()
{
    if (m_state->asked)
        ::SetThreadExecutionState(ES_CONTINUOUS);
}

} // namespace platform::power
