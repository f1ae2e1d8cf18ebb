#pragma once
// What one thread records for another to draw: the latest state, and before
// it the states that must each be seen (a step's start) however quickly the
// next one follows.

#include <mutex>
#include <utility>
#include <vector>

namespace cli {

template <class State>
class StatesToDraw {
public:
    // `kept`: drawn even when later states come before the next draw.
    void Record(const State& state, bool kept)
    {
        const std::lock_guard lock(m_mutex);
        if (kept)
            m_kept.push_back(state);
        m_latest = state;
        m_latestKept = kept;
        m_fresh = true;
    }

    // Oldest first, each state once; empty when nothing was recorded since
    // the last call.
    std::vector<State> Take()
    {
        const std::lock_guard lock(m_mutex);
        std::vector<State> taken = std::exchange(m_kept, {});
        if (m_fresh && !m_latestKept)
            taken.push_back(m_latest);
        m_fresh = false;
        return taken;
    }

private:
    std::mutex m_mutex;
    std::vector<State> m_kept;
    State m_latest{};
    bool m_latestKept = false;
    bool m_fresh = false;
};

} // namespace cli
