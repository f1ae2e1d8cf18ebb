#pragma once
// Waiting on the page's asynchronous work (WebHID's promises) from a thread of
// the program: each call gets a number the page's script answers with. A
// call waited for in vain is forgotten, and its late answer dropped, since
// a WebHID promise may never settle after an unplug.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace platform::hid::webhid {

class PageCalls {
public:
    // A new call's number, to hand to the page's script with the call.
    int Start();
    // The page's answer to call `number`, or nothing after `limit`.
    std::optional<int> Wait(int number, std::chrono::milliseconds limit);
    // From the page, on the browser's main thread.
    void Finish(int number, int result);

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    int m_nextNumber = 1;
    std::map<int, std::optional<int>> m_calls; // the calls waited for
};

} // namespace platform::hid::webhid
