#include "platform/sys/InterruptRequests.h"

#include <array>
#include <csignal>

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform::sys {

namespace {

// The signals that become requests: Ctrl-C, a termination request, the
// terminal going (a closed window, a dropped SSH session) and Ctrl-\. Each
// would otherwise cut a flash wherever it stands.
constexpr std::array REQUESTS{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace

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
    for (const int request : REQUESTS) {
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
    // Taken, so that unblocking does not end the program after all; and one
    // that comes after the last read (a second Ctrl-C as the program ends)
    // is ignored while the signals are unblocked, for the same reason.
    signalfd_siginfo taken{};
    while (::read(m_state->pending, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
    }
    ::close(m_state->pending);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    std::array<struct sigaction, REQUESTS.size()> saved{};
    for (std::size_t index = 0; index < REQUESTS.size(); ++index)
        if (sigismember(&m_state->requests, REQUESTS[index]) == 1)
            ::sigaction(REQUESTS[index], &ignore, &saved[index]);
    ::pthread_sigmask(SIG_SETMASK, &m_state->savedMask, nullptr);
    for (std::size_t index = 0; index < REQUESTS.size(); ++index)
        if (sigismember(&m_state->requests, REQUESTS[index]) == 1)
            ::sigaction(REQUESTS[index], &saved[index], nullptr);
}

int InterruptRequests::PollDescriptor() const
{
    return m_state->pending;
}

bool InterruptRequests::Requested() const
{
    pollfd pending{m_state->pending, POLLIN, 0};
    return m_state->pending >= 0 && ::poll(&pending, 1, 0) == 1 && (pending.revents & POLLIN) != 0;
}

} // namespace platform::sys
