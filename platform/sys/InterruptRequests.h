#pragma once
// Ctrl-C and termination requests turned into a question the program asks at
// its own safe points, instead of an end wherever it happens to stand.

#include <memory>

namespace platform::sys {

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT (on Windows the console's Ctrl-C,
// Ctrl-Break, close, log-off and shut-down events) no longer end the program:
// each becomes a request that Requested() reports. One that the parent set
// to be ignored (a background job of a script) stays ignored. Destroying it
// puts the system's defaults back.
//
// Create it first thing in main, before any thread starts: on Linux the
// signals are blocked in the creating thread and threads inherit that mask.
// One lives at a time: on Windows the console's handler reaches that one.
//
// On Windows the system ends the program as soon as the handler of a close,
// log-off or shut-down event returns; that handler therefore waits up to
// CLOSE_GRACE_MS, so that the program can reach its next safe point, report
// and end on its own first.
class InterruptRequests {
public:
    static constexpr unsigned CLOSE_GRACE_MS = 4000; // Windows allows 5 s

    InterruptRequests();
    ~InterruptRequests();
    InterruptRequests(const InterruptRequests&) = delete;
    InterruptRequests& operator=(const InterruptRequests&) = delete;

    // True once a request came; it stays true, however many follow.
    bool Requested() const;
    // For an event loop that waits on descriptors: one that polls readable
    // from the first request on (Linux). -1 on Windows, and where the signals
    // kept their defaults.
    int PollDescriptor() const;

private:
    struct SystemState;
    std::unique_ptr<SystemState> m_state;
};

} // namespace platform::sys
