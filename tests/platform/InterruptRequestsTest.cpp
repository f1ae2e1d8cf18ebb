#include <gtest/gtest.h>

#include <csignal>

#include "platform/sys/InterruptRequests.h"

#ifdef _WIN32
#include "platform/sys/win32/ConsoleControl.h"
#endif

namespace {

using platform::sys::InterruptRequests;

// What a user's Ctrl-C does to this process.
void PressCtrlC()
{
#ifdef _WIN32
    // Wine does not deliver GenerateConsoleCtrlEvent to a handler: the
    // system's call of the handler is made here instead.
    EXPECT_TRUE(platform::sys::win32::OnConsoleControl(CTRL_C_EVENT));
#else
    std::raise(SIGINT);
#endif
}

TEST(InterruptRequests, CtrlCBecomesARequestThatStays)
{
    const InterruptRequests requests;
    EXPECT_FALSE(requests.Requested());
    PressCtrlC();
    EXPECT_TRUE(requests.Requested());
    EXPECT_TRUE(requests.Requested()) << "asking does not take it away";
    PressCtrlC();
    EXPECT_TRUE(requests.Requested()) << "a second one neither ends the program nor undoes the first";
}

TEST(InterruptRequests, ARequestEndsWithItsOwnerAndTheNextOwnerStartsWithout)
{
    {
        const InterruptRequests requests;
        PressCtrlC();
        ASSERT_TRUE(requests.Requested());
    } // the program still runs: the request was not handed to the default
    const InterruptRequests next;
    EXPECT_FALSE(next.Requested());
}

#ifdef _WIN32

TEST(InterruptRequests, WithoutAnOwnerTheConsoleEventGoesToTheSystemsDefault)
{
    EXPECT_FALSE(platform::sys::win32::OnConsoleControl(CTRL_C_EVENT));
}

TEST(InterruptRequests, CtrlBreakIsARequestLikeCtrlC)
{
    const InterruptRequests requests;
    EXPECT_TRUE(platform::sys::win32::OnConsoleControl(CTRL_BREAK_EVENT));
    EXPECT_TRUE(requests.Requested());
}

#else

TEST(InterruptRequests, ATerminationRequestIsARequestLikeCtrlC)
{
    const InterruptRequests requests;
    std::raise(SIGTERM);
    EXPECT_TRUE(requests.Requested());
}

TEST(InterruptRequests, ASignalTheParentIgnoredStaysIgnored)
{
    const auto previous = std::signal(SIGINT, SIG_IGN);
    {
        const InterruptRequests requests;
        std::raise(SIGINT);
        EXPECT_FALSE(requests.Requested());
    }
    std::signal(SIGINT, previous);
}

#endif

} // namespace
