/*
 * Ignores SIGPIPE from construction to destruction, for the whole process.
 */
#include "platform/sys/BrokenPipe.h"

namespace platform::sys {

#ifdef _WIN32

BrokenPipeAsError::BrokenPipeAsError() = default;
BrokenPipeAsError::~BrokenPipeAsError() = default;

#else

BrokenPipeAsError::BrokenPipeAsError()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    m_replaced = ::sigaction(SIGPIPE, &ignore, &m_saved) == 0;
}

BrokenPipeAsError::~BrokenPipeAsError()
{
    // Restores only what was saved: after a failed sigaction, m_saved holds no previous
    // disposition.
    if (m_replaced)
        ::sigaction(SIGPIPE, &m_saved, nullptr);
}

#endif

} // namespace platform::sys
