/*
 * Traces the reason that the delegated constructor, one per platform, left in m_whyNot.
 */
#include "platform/power/KeepMachineUp.h"

namespace platform::power {

KeepMachineUp::KeepMachineUp(platform::sys::DebugOutput& trace) : KeepMachineUp()
{
    if (!m_whyNot.empty())
        trace.Write("Machine not kept up during the update: " + m_whyNot + "\n");
}

} // namespace platform::power
