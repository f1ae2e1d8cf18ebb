/*
 * Pairs each call to the page with the thread waiting on it: Start files an empty entry under a
 * fresh number, Finish fills it, and Wait takes the value and erases the entry, answered or not.
 */
#include "platform/hid/webhid/PageCalls.h"

namespace platform::hid::webhid {

int PageCalls::Start()
{
    std::lock_guard lock(m_mutex);
    const int number = m_nextNumber++;
    m_calls.emplace(number, std::nullopt);
    return number;
}

std::optional<int> PageCalls::Wait(int number, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // An answer that came before this line is found at once, without sleeping.
    m_finished.wait_for(lock, limit, [&] { return m_calls.at(number).has_value(); });
    const std::optional<int> result = m_calls.at(number);
    m_calls.erase(number);
    return result;
}

void PageCalls::Finish(int number, int result)
{
    std::lock_guard lock(m_mutex);
    const auto call = m_calls.find(number);
    if (call == m_calls.end())
        return; // no longer waited for
    call->second = result;
    // Waiters for different calls share this condition, so waking just one could miss the right
    // thread.
    m_finished.notify_all();
}

} // namespace platform::hid::webhid
