/*
 * Checks that an interrupt from the user becomes a request the program can ask about, and does not
 * end it. An InterruptRequests object owns that request while it lives: Ctrl-C sets it, Requested
 * reads it without clearing it, and the next owner starts afresh. On Windows the tests call the
 * console handlers directly; elsewhere they raise real signals. Both act on the whole process, so
 * an owner must be alive before an interrupt is raised.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "platform/sys/InterruptRequests.h"

#ifdef _WIN32
#include "platform/sys/win32/ConsoleControl.h"
#include "platform/sys/win32/UniqueHandle.h"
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
    // The handler has run by the time raise returns, so the caller can check at once. With no
    // owner in place, the default action of SIGINT would end the test program.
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
    // FALSE tells Windows that the event was not handled, so it goes on to the next handler and in
    // the end to the default one, which ends the process.
    EXPECT_FALSE(platform::sys::win32::OnConsoleControl(CTRL_C_EVENT));
}

TEST(InterruptRequests, CtrlBreakIsARequestLikeCtrlC)
{
    const InterruptRequests requests;
    EXPECT_TRUE(platform::sys::win32::OnConsoleControl(CTRL_BREAK_EVENT));
    EXPECT_TRUE(requests.Requested());
}

// An event another program of the session made first under the name this
// process's request once went by.
struct SquattedName {
    const char* name;
    // Whether the event is already set when the owner starts; taken for the owner's own, it would
    // look like a request nobody made.
    bool signalled;
    // Whether the event's access list shuts out whoever tries to open it by name.
    bool deniesEveryone;
};

const SquattedName SQUATTED_NAMES[] = {
    {"Signalled", true, false},
    {"DenyingEveryone", false, true},
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const SquattedName& squatted, std::ostream* out)
{
    *out << squatted.name;
}

platform::sys::win32::UniqueHandle Squat(const SquattedName& squatted)
{
    const std::wstring name = L"Local\\korvan-interrupt-request-" + std::to_wstring(::GetCurrentProcessId());
    // An empty access list lets nobody in, its maker included.
    ACL nobody{};
    ::InitializeAcl(&nobody, sizeof nobody, ACL_REVISION);
    // An empty list differs from a missing one: a DACL that is present without entries grants
    // nothing, while a null DACL would let everyone in.
    SECURITY_DESCRIPTOR descriptor{};
    ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    ::SetSecurityDescriptorDacl(&descriptor, TRUE, &nobody, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    // The event is a manual-reset one, so if it starts signalled it stays so however often it is
    // waited on. Without attributes it gets the default access rights.
    return platform::sys::win32::UniqueHandle(::CreateEventW(squatted.deniesEveryone ? &attributes : nullptr, TRUE,
                                                             squatted.signalled ? TRUE : FALSE, name.c_str()));
}

class InterruptRequestsBesideASquattedName : public ::testing::TestWithParam<SquattedName> {};

TEST_P(InterruptRequestsBesideASquattedName, StartWithoutARequestAndStillTakeCtrlC)
{
    // Declared before the requests, so the name stays taken for the owner's whole life.
    const auto squatted = Squat(GetParam());
    ASSERT_TRUE(squatted.IsValid()) << "error " << ::GetLastError();
    const InterruptRequests requests;
    EXPECT_FALSE(requests.Requested());
    PressCtrlC();
    EXPECT_TRUE(requests.Requested());
}

// The returned text becomes part of the test's name, where GoogleTest takes only letters, digits
// and underscores; hence the one-word names in the table.
INSTANTIATE_TEST_SUITE_P(Names, InterruptRequestsBesideASquattedName, ::testing::ValuesIn(SQUATTED_NAMES),
                         [](const ::testing::TestParamInfo<SquattedName>& squatted) { return squatted.param.name; });

// A console the dialog shares with the program that started it.
struct ConsoleEvent {
    const char* name;
    DWORD event;
    // TRUE means the event stops here and the process lives on; FALSE leaves it to the next
    // handler.
    BOOL ignored;
};

const ConsoleEvent CONSOLE_EVENTS[] = {
    {"CtrlC", CTRL_C_EVENT, TRUE},        {"CtrlBreak", CTRL_BREAK_EVENT, TRUE},    {"Close", CTRL_CLOSE_EVENT, FALSE},
    {"LogOff", CTRL_LOGOFF_EVENT, FALSE}, {"ShutDown", CTRL_SHUTDOWN_EVENT, FALSE},
};

void PrintTo(const ConsoleEvent& event, std::ostream* out)
{
    *out << event.name;
}

class SharedConsole : public ::testing::TestWithParam<ConsoleEvent> {};

TEST_P(SharedConsole, IgnoresOnlyTheKeysThatWouldEndTheDialog)
{
    EXPECT_EQ(platform::sys::win32::IgnoreInterruptKeys(GetParam().event), GetParam().ignored);
}

INSTANTIATE_TEST_SUITE_P(Events, SharedConsole, ::testing::ValuesIn(CONSOLE_EVENTS),
                         [](const ::testing::TestParamInfo<ConsoleEvent>& event) { return event.param.name; });

#else

TEST(InterruptRequests, ATerminationRequestIsARequestLikeCtrlC)
{
    const InterruptRequests requests;
    std::raise(SIGTERM);
    EXPECT_TRUE(requests.Requested());
}

TEST(InterruptRequests, ASignalTheParentIgnoredStaysIgnored)
{
    // Programs inherit ignored signals from whoever starts them; this puts the process in that
    // state before the owner is made.
    const auto previous = std::signal(SIGINT, SIG_IGN);
    {
        const InterruptRequests requests;
        std::raise(SIGINT);
        EXPECT_FALSE(requests.Requested());
    }
    // Put back only after the inner block, so the owner both starts and ends with the signal
    // ignored.
    std::signal(SIGINT, previous);
}

#endif

} // namespace
