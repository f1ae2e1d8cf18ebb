/*
 * Blocks the given signals in the calling thread and hands them out one at a time as numbers read
 * from a signalfd.
 */
#include "SignalDescriptor.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int BlockAndWatch(std::initializer_list<int> numbers)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : numbers)
        sigaddset(&set, number);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Non-blocking, so that Take() gives 0 at once when no signal is pending.
    return ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

} // namespace

SignalDescriptor::SignalDescriptor(std::initializer_list<int> numbers) : m_fd(BlockAndWatch(numbers)) {}

int SignalDescriptor::Take() const
{
    signalfd_siginfo info{};
    if (::read(m_fd.Get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return 0;
    return static_cast<int>(info.ssi_signo);
}
