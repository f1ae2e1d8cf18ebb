// korvan-flash holds logind's lock while it writes gamepads and gives it
// back after; where it cannot have one, it updates all the same.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <vector>

#include "KorvanFlashRun.h"
#include "LogindFixture.h"
#include "TextContains.h"

namespace {

// One gamepad, or several at once: each written slowly.
struct Flash {
    const char* name;
    std::vector<std::string> options;
};

const Flash FLASHES[] = {
    {"OneGamepad", {SLOW_WRITE}},
    {"SeveralGamepads", {"--all", std::string(SLOW_WRITE) + ",count=2"}},
};

void PrintTo(const Flash& flash, std::ostream* out)
{
    *out << flash.name;
}

class KorvanFlashWithLogind : public MockedLogind, public ::testing::WithParamInterface<Flash> {};

TEST_P(KorvanFlashWithLogind, HoldsTheLockWhileItWritesAndGivesItBackAfter)
{
    // Writing lasts a little; the 2 s before the gamepad restarts follow it.
    const TempFile image = Sample(32 * 1024);
    std::vector<std::string> arguments{KORVAN_FLASH, "update", image.Path().string(), "--verbose"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    SpawnedProgram flash(arguments);
    ASSERT_EQ(flash.StartFailure(), "");
    ASSERT_TRUE(flash.WaitForOutput("Writing 10%", PATIENCE)) << flash.Wait(PATIENCE).err;
    // Stopped while logind is asked, so that the update cannot end meanwhile.
    flash.Signal(SIGSTOP);
    const auto whileWriting = bus->ListInhibitors();
    flash.Signal(SIGCONT);
    const ProgramEnd end = flash.Wait(PATIENCE);

    EXPECT_EQ(whileWriting, std::vector<Inhibitor>{UpdatersLock()});
    ASSERT_EQ(end.exitStatus, 0) << end.err;
    EXPECT_TRUE(Contains(end.out, "Updated successfully.")) << end.out;
    EXPECT_FALSE(Contains(end.err, "Machine not kept up")) << end.err;
    EXPECT_TRUE(bus->WaitUntilNoInhibitor());
}

INSTANTIATE_TEST_SUITE_P(Gamepads, KorvanFlashWithLogind, ::testing::ValuesIn(FLASHES),
                         [](const ::testing::TestParamInfo<Flash>& flash) { return flash.param.name; });

// Without a reachable system bus: the update succeeds, and --verbose says
// in one line that the machine was not kept up.
struct Verbosity {
    const char* name;
    std::vector<std::string> options;
    std::size_t linesSaid;
};

const Verbosity VERBOSITIES[] = {
    {"Verbose", {"--verbose"}, 1},
    {"Plain", {}, 0},
};

void PrintTo(const Verbosity& verbosity, std::ostream* out)
{
    *out << verbosity.name;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class KorvanFlashWithoutASystemBus : public ::testing::TestWithParam<Verbosity> {};

TEST_P(KorvanFlashWithoutASystemBus, UpdatesAndSaysSoOnlyWhenVerbose)
{
    const AbsentSystemBus noBus;
    const TempFile image = Sample(16 * 1024);
    std::vector<std::string> arguments{KORVAN_FLASH, "update", image.Path().string(), "--simulate"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    SpawnedProgram flash(arguments);
    ASSERT_EQ(flash.StartFailure(), "");
    const ProgramEnd end = flash.Wait(PATIENCE);

    ASSERT_EQ(end.exitStatus, 0) << end.err;
    EXPECT_TRUE(Contains(end.out, "Updated successfully.")) << end.out;
    EXPECT_EQ(Occurrences(end.err, "Machine not kept up"), GetParam().linesSaid) << end.err;
    EXPECT_EQ(Occurrences(end.err, "Machine not kept up during the update: no system bus ("), GetParam().linesSaid)
        << end.err;
}

INSTANTIATE_TEST_SUITE_P(Output, KorvanFlashWithoutASystemBus, ::testing::ValuesIn(VERBOSITIES),
                         [](const ::testing::TestParamInfo<Verbosity>& verbosity) { return verbosity.param.name; });

} // namespace
