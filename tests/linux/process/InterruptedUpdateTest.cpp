// korvan-flash asked to stop (Ctrl-C, a termination request, a hang-up) while it
// updates: it stops between two exchanges, says where, and exits with 130.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <vector>

#include "KorvanFlashRun.h"
#include "TextContains.h"

namespace {

// The shell's convention for Ctrl-C, 128 + SIGINT (2). It is expected for the other signals as
// well, where the same sum would give 143 for SIGTERM or 129 for SIGHUP.
constexpr int INTERRUPTED = 130;

// Signals sent once writing has begun; the update must end at a boundary
// whatever they are and however many.
struct Interruption {
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    // Sent in this order without a pause. Two equal signals may merge into one while the first is
    // pending, so the outcome must be the same for one or two.
    std::vector<int> signals;
};

const Interruption INTERRUPTIONS[] = {
    {"CtrlC", {SIGINT}},
    {"ASecondCtrlCInsteadOfKilling", {SIGINT, SIGINT}},
    {"ATerminationRequest", {SIGTERM}},
    {"CtrlCThenATerminationRequest", {SIGINT, SIGTERM}},
    {"TheTerminalHangingUp", {SIGHUP}},
    {"CtrlBackslash", {SIGQUIT}},
};

// How the case shows in the test's name and listing.
void PrintTo(const Interruption& interruption, std::ostream* out)
{
    *out << interruption.name;
}

class KorvanFlashInterruptedWhileWriting : public ::testing::TestWithParam<Interruption> {};

// Signals go out once a tenth is written, which leaves most of the slow update to interrupt; the
// transcript then shows whether an exchange was cut in half.
TEST_P(KorvanFlashInterruptedWhileWriting, StopsBetweenTwoExchangesAndExitsWith130)
{
    TracedSlowUpdate update;
    ASSERT_TRUE(update.Writing());
    SpawnedProgram& flash = update.flash;
    for (const int signal : GetParam().signals)
        flash.Signal(signal);
    const ProgramEnd end = flash.Wait(PATIENCE);

    ASSERT_EQ(end.exitStatus, INTERRUPTED) << "ended by signal " << end.signal.value_or(0) << "\n" << end.err;
    EXPECT_TRUE(Contains(end.err, "korvan-flash: Interrupted while writing the chunk at flash offset")) << end.err;
    EXPECT_TRUE(Contains(end.err, "Run the update again.")) << end.err;
    // A second signal must not add a second message, and both texts looked for above have to share
    // this line.
    EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << "one line: " << end.err;
    EXPECT_FALSE(Contains(end.out, "Updated successfully.")) << end.out;

    const Transcript exchanges(update.transcript.Path());
    // Without this, an empty transcript would pass the next comparison as 0 == 0.
    EXPECT_GT(exchanges.Commands(), 0u);
    EXPECT_EQ(exchanges.Commands(), exchanges.Answers()) << "every command had its answer";
    EXPECT_TRUE(exchanges.LastIsAnAnswer());
}

INSTANTIATE_TEST_SUITE_P(Signals, KorvanFlashInterruptedWhileWriting, ::testing::ValuesIn(INTERRUPTIONS),
                         [](const ::testing::TestParamInfo<Interruption>& signals) { return signals.param.name; });

TEST(KorvanFlashInterrupted, CtrlCEndsTheWaitForAGamepadWith130)
{
    const TempFile image = LargeSample();
    // The gamepad would appear after 600 s, ten times PATIENCE, so within the test only the signal
    // can end the wait.
    SpawnedProgram flash(
        {KORVAN_FLASH, "update", image.Path().string(), "--simulate=plug-after-ms=600000", "--wait=600"});
    ASSERT_EQ(flash.StartFailure(), "");
    ASSERT_TRUE(flash.WaitForOutput("Waiting for the gamepad in update mode...", PATIENCE));
    flash.Signal(SIGINT);
    const ProgramEnd end = flash.Wait(PATIENCE);

    ASSERT_EQ(end.exitStatus, INTERRUPTED) << "ended by signal " << end.signal.value_or(0) << "\n" << end.err;
    EXPECT_TRUE(Contains(end.err, "korvan-flash: Interrupted while waiting for the gamepad; nothing was written."))
        << end.err;
}

} // namespace
