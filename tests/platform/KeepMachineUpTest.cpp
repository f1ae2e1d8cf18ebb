// The machine kept up on Windows: the thread's execution state. (Linux's
// logind lock is tested against a mocked logind in tests/linux/power.)

#include <gtest/gtest.h>

#include "platform/power/KeepMachineUp.h"

#ifdef _WIN32

#include <windows.h>

namespace {

// The calling thread's execution state, read by setting it and putting it
// back.
EXECUTION_STATE ThreadExecutionState()
{
    const EXECUTION_STATE state = ::SetThreadExecutionState(ES_CONTINUOUS);
    ::SetThreadExecutionState(state);
    return state;
}

TEST(KeepMachineUp, AsksForTheSystemWhileItLivesAndStopsAskingWhenItGoes)
{
    ::SetThreadExecutionState(ES_CONTINUOUS); // nothing asked
    {
        const platform::power::KeepMachineUp keptUp;
        EXPECT_EQ(keptUp.WhyNot(), "");
        EXPECT_EQ(ThreadExecutionState(), static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));
    }
    EXPECT_EQ(ThreadExecutionState(), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

} // namespace

#endif
