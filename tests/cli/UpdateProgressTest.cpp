/*
 * Feeds UpdateProgress the reports of an update by hand and checks the three figures it derives
 * from them: the share of the whole update, the share of the current step and the time left. The
 * plan has to come first, since its counts of blocks, chunks and regions set how much each step
 * weighs. Reports of steps and exchanges then move the shares on, and only a successful finish
 * makes the update full. Elapsed time is passed in as a number, so no test has to wait.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SuccessfulUpdateReports.h"
#include "cli/UpdateProgress.h"

namespace cli {
namespace {

using namespace std::chrono_literals;

// 256 KiB on USB full speed: erasing 1.4 s, writing 12.0 s, verifying 1.3 s,
// the end 2.0 s.
constexpr update::UpdatePlan LARGE{64, 5699, 62, 2};
// 12 KiB: writing 0.6 s, the end 2.0 s.
constexpr update::UpdatePlan SMALL{3, 268, 1, 2};

update::UpdateReport Ended(update::UpdateOutcome outcome)
{
    update::UpdateReport report;
    report.outcome = outcome;
    return report;
}

TEST(UpdateProgress, EachStepTakesTheShareOfTheTimeItIsExpectedToTake)
{
    UpdateProgress progress;
    progress.OnPlanned(LARGE);
    struct Case {
        const char* when;
        std::function<void()> report;
        std::uint32_t percent;
    };
    // The rows share one progress object and must run in this order. The plan takes about 16.7 s
    // in all, so half the image written stands at (1.4 + 6.0) / 16.7 = 44 percent. Shares are
    // rounded down: the verified body comes to about 87.8 and shows as 87. Only half the blocks
    // are reported erased, yet writing starts at the full 8, because entering a step counts those
    // before it as done.
    const Case cases[] = {
        {"erasing starts", [&] { progress.OnStep(update::UpdateStep::Erase); }, 0},
        {"half the blocks are erased", [&] { progress.OnErased(32, 64); }, 4},
        {"writing starts", [&] { progress.OnStep(update::UpdateStep::Write); }, 8},
        {"half the image is written", [&] { progress.OnProgress(50, 131072, 262144); }, 44},
        {"the whole image is written", [&] { progress.OnProgress(100, 262144, 262144); }, 80},
        {"verifying starts", [&] { progress.OnStep(update::UpdateStep::VerifyBody); }, 80},
        {"the body is verified", [&] { progress.OnVerified(0x3F000, 62, 62); }, 87},
        {"the head is saved", [&] { progress.OnStep(update::UpdateStep::SaveHead); }, 87},
        {"the head's verifying starts", [&] { progress.OnStep(update::UpdateStep::VerifyHead); }, 87},
        {"the head is verified", [&] { progress.OnVerified(0x1000, 2, 2); }, 88},
        {"the pause before the end starts", [&] { progress.OnStep(update::UpdateStep::End); }, 88},
        {"the update has succeeded", [&] { progress.OnFinished(Ended(update::UpdateOutcome::Succeeded)); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        c.report();
        EXPECT_EQ(progress.Percent(), c.percent);
    }
}

TEST(UpdateProgress, TheEndPauseWeighsMoreTheSmallerTheImage)
{
    struct Case {
        update::UpdatePlan plan;
        std::uint32_t percentWhenEnding;
    };
    // The pause lasts 2.0 s for both plans: about an eighth of the large update, but about three
    // quarters of the small one.
    const Case cases[] = {{LARGE, 88}, {SMALL, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan.writeChunks);
        UpdateProgress progress;
        ReportSuccessfulUpdate(progress, c.plan, [&] {
            if (progress.Step() == update::UpdateStep::End) {
                EXPECT_EQ(progress.Percent(), c.percentWhenEnding);
            }
        });
    }
}

TEST(UpdateProgress, TheShareNeverGoesBackAndIsFullOnlyOnceTheUpdateHasSucceeded)
{
    // The last two plans have no body regions to verify, so a step with nothing in it must not
    // upset the share.
    const update::UpdatePlan plans[] = {LARGE, SMALL, {1, 1, 0, 1}, {2, 90, 0, 2}};
    for (const update::UpdatePlan& plan : plans) {
        SCOPED_TRACE(plan.writeChunks);
        UpdateProgress progress;
        std::uint32_t last = 0;
        ReportSuccessfulUpdate(progress, plan, [&] {
            EXPECT_GE(progress.Percent(), last);
            EXPECT_LT(progress.Percent(), 100u) << "in step " << static_cast<int>(progress.Step());
            last = progress.Percent();
        });
        // Checked after the helper has returned, because the callback above accepts only shares
        // below 100.
        EXPECT_EQ(progress.Percent(), 100u);
    }
}

TEST(UpdateProgress, AFailedUpdateKeepsTheShareItGotTo)
{
    UpdateProgress progress;
    progress.OnPlanned(LARGE);
    progress.OnStep(update::UpdateStep::Erase);
    progress.OnStep(update::UpdateStep::Write);
    progress.OnProgress(50, 131072, 262144);
    progress.OnFinished(Ended(update::UpdateOutcome::Failed));
    // The same 44 as for half the image written in the first test: failing neither fills the share
    // nor resets it.
    EXPECT_EQ(progress.Percent(), 44u);
    EXPECT_FALSE(progress.Succeeded());
}

TEST(UpdateProgress, StepPercentIsTheShareOfTheStepUnderWay)
{
    UpdateProgress progress;
    progress.OnPlanned(LARGE);
    progress.OnStep(update::UpdateStep::Erase);
    progress.OnErased(16, 64);
    EXPECT_EQ(progress.StepPercent(), 25u);
    progress.OnStep(update::UpdateStep::Write);
    EXPECT_EQ(progress.StepPercent(), 0u);
    progress.OnStep(update::UpdateStep::VerifyHead);
    // One of the head's two regions makes 50 percent; the flash offset in front plays no part in
    // the share.
    progress.OnVerified(0, 1, 2);
    EXPECT_EQ(progress.StepPercent(), 50u);
}

TEST(UpdateProgress, TimeLeftScalesTheExchangesAheadByTheTimeTheDoneOnesTookAndAddsTheEndPause)
{
    struct Case {
        const char* when;
        std::function<void(UpdateProgress&)> report;
        UpdateProgress::Clock::duration elapsed;
        std::chrono::seconds left;
    };
    const auto halfWritten = [](UpdateProgress& progress) {
        progress.OnStep(update::UpdateStep::Write);
        progress.OnProgress(50, 131072, 262144);
    };
    // Exchanges ahead are scaled by the time taken over the time expected, and the 2 s pause is
    // added unscaled. At half written, 7.3 + 2 = 9.3 gives 9 s; at twice the expected time, 14.6 +
    // 2 = 16.6 gives 17 s, so the result is rounded to the nearest second.
    const Case cases[] = {
        // 7.3 s of exchanges ahead, then the 2 s pause.
        {"half written, as fast as expected", halfWritten, 7'391'950us, 9s},
        {"half written, twice as slow", halfWritten, 14'783'900us, 17s},
        {"verifying starts, as fast as expected",
         [](UpdateProgress& progress) { progress.OnStep(update::UpdateStep::VerifyBody); }, 13'375'900us, 3s},
        {"the pause before the end starts, however slow the link",
         [](UpdateProgress& progress) { progress.OnStep(update::UpdateStep::End); }, 60s, 2s},
        {"the update has succeeded",
         [](UpdateProgress& progress) { progress.OnFinished(Ended(update::UpdateOutcome::Succeeded)); }, 20s, 0s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // A new object for each row, as these cases do not build on one another.
        UpdateProgress progress;
        progress.OnPlanned(LARGE);
        c.report(progress);
        EXPECT_EQ(progress.TimeLeft(c.elapsed), c.left);
    }
}

TEST(UpdateProgress, TimeLeftIsUnknownUntilSomethingIsDone)
{
    UpdateProgress progress;
    EXPECT_EQ(progress.TimeLeft(1s), std::nullopt);
    progress.OnPlanned(LARGE);
    progress.OnStep(update::UpdateStep::Erase);
    // A plan and a started step are not enough: with no exchange done there is no pace to scale
    // by. One erased block of 64 is the first that gives one.
    EXPECT_EQ(progress.TimeLeft(1s), std::nullopt);
    progress.OnErased(1, 64);
    EXPECT_NE(progress.TimeLeft(1s), std::nullopt);
}

} // namespace
} // namespace cli
