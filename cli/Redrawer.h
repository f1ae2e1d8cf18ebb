#pragma once
// Drawing on a thread of its own what the gamepads' threads record, so that
// a slow terminal never holds up an exchange: at most once a period, and at
// once when something must be seen (a new step, an end).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace cli {

class Redrawer {
public:
    static constexpr std::chrono::milliseconds PERIOD{150};

    explicit Redrawer(std::function<void()> draw, std::chrono::milliseconds period = PERIOD);
    // Draws what is still to draw, then ends the thread.
    ~Redrawer();
    Redrawer(const Redrawer&) = delete;
    Redrawer& operator=(const Redrawer&) = delete;

    // Something changed: drawn within a period. No more than a store, so
    // that it costs an exchange nothing.
    void Changed() noexcept { m_changed.store(true, std::memory_order_release); }
    // Something changed that is drawn at once.
    void Urgent();
    // Returns once everything recorded before the call is drawn.
    void Settle();

private:
    void Run();
    void DrawIfChanged();

    const std::function<void()> m_draw;
    const std::chrono::milliseconds m_period;
    std::atomic<bool> m_changed{false};
    std::mutex m_mutex;
    // Plain condition variables and a flag of our own: MinGW's
    // condition_variable_any with a stop_token could leave the thread
    // waiting for ever under Wine.
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    bool m_stopping = false;
    bool m_urgent = false;
    std::uint64_t m_settleAsked = 0;
    std::uint64_t m_settleDone = 0;
    std::jthread m_thread; // last: started once everything above is
};

} // namespace cli
