#include "cli/Redrawer.h"

#include <utility>

namespace cli {

Redrawer::Redrawer(std::function<void()> draw, std::chrono::milliseconds period)
    : m_draw(std::move(draw)), m_period(period), m_thread([this] { Run(); })
{
}

Redrawer::~Redrawer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    DrawIfChanged(); // recorded while the thread ended
}

void Redrawer::Urgent()
{
    Changed();
    {
        const std::lock_guard lock(m_mutex);
        m_urgent = true;
    }
    m_wake.notify_one();
}

void Redrawer::Settle()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t asked = ++m_settleAsked;
    m_wake.notify_one();
    m_settled.wait(lock, [&] { return m_settleDone >= asked; });
}

void Redrawer::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // The period restarts after every draw, urgent ones too: those come
        // once a step, so the rate stays bounded.
        m_wake.wait_for(lock, m_period, [&] { return m_stopping || m_urgent || m_settleAsked > m_settleDone; });
        const std::uint64_t asked = m_settleAsked;
        m_urgent = false;
        lock.unlock();
        DrawIfChanged();
        lock.lock();
        m_settleDone = asked;
        m_settled.notify_all();
    }
}

void Redrawer::DrawIfChanged()
{
    if (m_changed.exchange(false, std::memory_order_acq_rel))
        m_draw();
}

} // namespace cli
