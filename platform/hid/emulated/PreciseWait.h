#pragma once
// Waiting to the emulated wire's timing. The OS wakes a sleeper tens of
// microseconds late, which on 1 ms USB frames would be a few per cent of every
// exchange: sleep until shortly before the moment, then yield until it comes.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::hid::emulated {

inline constexpr std::chrono::microseconds SPIN_WINDOW{200};

inline void PreciseWaitUntil(std::chrono::steady_clock::time_point moment)
{
    if (moment - std::chrono::steady_clock::now() > SPIN_WINDOW)
        std::this_thread::sleep_until(moment - SPIN_WINDOW);
    while (std::chrono::steady_clock::now() < moment)
        std::this_thread::yield();
}

// One step of a condition wait towards `moment`; the caller re-checks its
// condition after every return.
inline void WaitUntilLocked(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                            std::chrono::steady_clock::time_point moment)
{
    if (moment - std::chrono::steady_clock::now() > SPIN_WINDOW) {
        changed.wait_until(lock, moment - SPIN_WINDOW);
        return;
    }
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
}

} // namespace platform::hid::emulated
