#pragma once
// Output that nobody reads any more (`korvan-flash update ... | head -3`, a
// pager quit early) must not end the program in the middle of its work.

#ifndef _WIN32
#include <signal.h>
#endif

namespace platform::sys {

// While it lives, a write to a pipe whose reader has gone fails (EPIPE)
// instead of ending the program with SIGPIPE; destroying it puts the previous
// disposition back. Windows has no such signal: there it does nothing.
class BrokenPipeAsError {
public:
    BrokenPipeAsError();
    ~BrokenPipeAsError();
    BrokenPipeAsError(const BrokenPipeAsError&) = delete;
    BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

private:
#ifndef _WIN32
    struct sigaction m_saved {};
    bool m_replaced = false;
#endif
};

} // namespace platform::sys
