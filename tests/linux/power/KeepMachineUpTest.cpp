// The machine kept up through logind: the lock it takes and gives back, and
// what it says where it cannot take one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "LogindFixture.h"
#include "Recorders.h"
#include "TextContains.h"

namespace {

using platform::power::KeepMachineUp;

TEST_F(MockedLogind, KeepingTheMachineUpHoldsOneBlockingLockUntilItGoes)
{
    {
        // The lock lasts as long as this object, so the inner scope decides when it is given back.
        const KeepMachineUp keptUp;
        EXPECT_EQ(keptUp.WhyNot(), "");
        EXPECT_EQ(bus->ListInhibitors(), std::vector<Inhibitor>{UpdatersLock()});
    }
    // Waits instead of asking once, because logind may notice the release a little after the
    // destructor has run.
    EXPECT_TRUE(bus->WaitUntilNoInhibitor());
}

// Where no lock can be had: the update goes on without, and says why.
struct Unreachable {
    const char* name;
    // A factory, so that each bus is made inside its own test and not while the table is
    // initialised.
    std::function<std::unique_ptr<SystemBusStandIn>()> standIn;
    const char* why;
};

const Unreachable UNREACHABLE[] = {
    {"NoSystemBus", [] { return std::make_unique<AbsentSystemBus>(); }, "no system bus"},
    {"ABusWithoutLogind", [] { return std::make_unique<PrivateSystemBus>(PrivateSystemBus::Logind::Absent); },
     "no logind on the system bus"},
    {"ABusThatNeverAnswers", [] { return std::make_unique<UnansweringBus>(); },
     "the system bus did not answer in time"},
};

// GoogleTest finds this by argument-dependent lookup and shows the name; otherwise it would print
// the parameter's raw bytes.
void PrintTo(const Unreachable& unreachable, std::ostream* out)
{
    *out << unreachable.name;
}

class KeepingTheMachineUpWith : public ::testing::TestWithParam<Unreachable> {};

TEST_P(KeepingTheMachineUpWith, GoesOnWithoutALockAndSaysWhyInOneLine)
{
    const auto standIn = GetParam().standIn();
    if (!standIn->Missing().empty())
        SKIP_WITHOUT_PLUMBING(standIn->Missing());
    ASSERT_EQ(standIn->StartFailure(), "");
    RecordingDebugOutput trace;
    // Uses trace, which is declared first and so outlives it.
    const KeepMachineUp keptUp(trace);
    EXPECT_TRUE(Contains(keptUp.WhyNot(), GetParam().why)) << keptUp.WhyNot();
    EXPECT_EQ(trace.Lines(),
              std::vector<std::string>{"Machine not kept up during the update: " + keptUp.WhyNot() + "\n"});
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Buses, KeepingTheMachineUpWith, ::testing::ValuesIn(UNREACHABLE),
                         [](const ::testing::TestParamInfo<Unreachable>& bus) { return bus.param.name; });

} // namespace
