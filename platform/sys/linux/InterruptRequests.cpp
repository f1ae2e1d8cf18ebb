#include "platform/sys/InterruptRequests.h"

#include <csignal>

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform::sys {

// The requests stay blocked and pending: a signalfd tells that one is there
// without a handler, and never consumes it until the end.
struct InterruptRequests::SystemState {
    sigset_t requests{};
    sigset_t savedMask{};
    int pending = -1; // the signalfd; -1: the signals keep their defaults
};

InterruptRequests::InterruptRequests() : m_state(std::make_unique<SystemState>())
{
    sigemptyset(&m_state->requests);
    for (const int request : {SIGINT, SIGTERM}) {
        // One the parent chose to ignore (a background job of a script) stays
        // ignored: a blocked signal would be kept instead of dropped.
        struct sigaction current {};
        if (::sigaction(request, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&m_state->requests, request);
    }
    if (sigisemptyset(&m_state->requests) || ::pthread_sigmask(SIG_BLOCK, &m_state->requests, &m_state->savedMask) != 0)
        return;
    m_state->pending = ::signalfd(-1, &m_state->requests, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_state->pending < 0)
        ::pthread_sigmask(SIG_SETMASK, &m_state->savedMask, nullptr);
}

InterruptRequests::~InterruptRequests()
{
    if (m_state->pending < 0)
        return;
    // Taken, so that unblocking does not end the program after all.
    signalfd_siginfo taken{};
    while (::read(m_state->pending, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
    }
    ::close(m_state->pending);
    ::pthread_sigmask(SIG_SETMASK, &m_state->savedMask, nullptr);
}

bool InterruptRequests::Requested() const
{
    pollfd pending{m_state->pending, POLLIN, 0};
    return m_state->pending >= 0 && ::poll(&pending, 1, 0) == 1 && (pending.revents & POLLIN) != 0;
}

} // namespace platform::sys
