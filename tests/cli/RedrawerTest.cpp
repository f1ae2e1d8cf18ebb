/*
 * Checks two pieces the progress display rests on. Redrawer runs a drawing callback on its own
 * thread when told that something changed; with the timer set out of reach, the draws counted here
 * come from Urgent(), Settle() or the destructor. StatesToDraw collects states between two draws
 * and hands them over in one Take(), dropping those that a later state replaced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "cli/Redrawer.h"
#include "cli/StatesToDraw.h"

namespace cli {
namespace {

// Long enough that a test sees no draw but the ones it asks for.
constexpr std::chrono::milliseconds NEVER = std::chrono::hours(24);

// What the drawing thread saw, read by the test once settled.
struct Drawn {
    std::mutex mutex;
    std::vector<int> values;
    std::set<std::thread::id> threads;
};

TEST(Redrawer, DrawsOnAThreadOfItsOwnNeverTheOneThatRecords)
{
    // Declared before the redrawer, and so destroyed after it: the callback holds a reference to
    // it until the redrawer has ended.
    Drawn drawn;
    std::atomic<int> value{0};
    Redrawer redrawer(
        [&] {
            const std::lock_guard lock(drawn.mutex);
            drawn.values.push_back(value.load());
            drawn.threads.insert(std::this_thread::get_id());
        },
        NEVER);
    for (int step = 1; step <= 3; ++step) {
        value = step;
        redrawer.Urgent();
        // Waits for this step's draw before the next value is stored. Without it, steps could
        // merge and the list might hold 3 alone.
        redrawer.Settle();
    }
    const std::lock_guard lock(drawn.mutex);
    EXPECT_EQ(drawn.values, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(drawn.threads.size(), 1u);
    EXPECT_NE(*drawn.threads.begin(), std::this_thread::get_id());
}

TEST(Redrawer, ChangesBetweenTwoDrawsAreDrawnOnce)
{
    std::atomic<int> draws{0};
    Redrawer redrawer([&] { ++draws; }, NEVER);
    for (int chunk = 0; chunk < 10'000; ++chunk)
        redrawer.Changed();
    redrawer.Settle();
    EXPECT_EQ(draws, 1);
    redrawer.Settle();
    EXPECT_EQ(draws, 1) << "nothing changed since";
}

TEST(Redrawer, TheLastChangeIsDrawnBeforeItEnds)
{
    std::atomic<int> draws{0};
    {
        Redrawer redrawer([&] { ++draws; }, NEVER);
        redrawer.Changed();
    }
    EXPECT_EQ(draws, 1);
}

TEST(StatesToDraw, EveryKeptStateComesOnceInOrderThenTheLatest)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> recorded; // state, kept
        std::vector<int> taken;
    };
    const Case cases[] = {
        {"nothing recorded", {}, {}},
        {"changes only", {{1, false}, {2, false}, {3, false}}, {3}},
        {"steps, then changes", {{1, true}, {2, false}, {3, true}, {4, false}}, {1, 3, 4}},
        {"a step last", {{1, false}, {2, true}}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatesToDraw<int> states;
        // In the third case state 2 is not kept, so recording 3 replaces it, while 1 and 3 are
        // kept and 4 survives as the latest.
        for (const auto& [state, kept] : c.recorded)
            states.Record(state, kept);
        EXPECT_EQ(states.Take(), c.taken);
        EXPECT_TRUE(states.Take().empty()) << "each state once";
    }
}

} // namespace
} // namespace cli
