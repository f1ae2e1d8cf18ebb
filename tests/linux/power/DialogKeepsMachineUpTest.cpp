// The dialog's worker holds logind's lock while it writes the gamepad and
// gives it back once it has ended.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "DialogRig.h"
#include "LogindFixture.h"
#include "TempFile.h"
#include "update/SampleImage.h"

namespace {

TEST_F(MockedLogind, TheDialogsWorkerHoldsTheLockUntilItEnds)
{
    DialogRig rig;
    rig.StartWithGamepad();
    TempFile image(update::MakeSampleImage({.imageBytes = 4600}));
    // The worker waits for its success message to be dismissed.
    std::optional<std::vector<Inhibitor>> whileTheMessageShows;
    rig.window.WhileNextMessageBoxShows([&] { whileTheMessageShows = bus->ListInhibitors(); });
    ASSERT_TRUE(rig.PressWith(image.Path().string()));
    ASSERT_TRUE(rig.WaitForWorker());

    ASSERT_EQ(rig.window.MessageBoxes().size(), 1u) << "the update succeeded";
    EXPECT_EQ(whileTheMessageShows, std::vector<Inhibitor>{UpdatersLock()});
    EXPECT_TRUE(bus->WaitUntilNoInhibitor());
}

// The lock is there at every step the worker takes, from the first erase to
// the end: a log-out or shut-down asks first for the whole write.
TEST_F(MockedLogind, TheLockCoversEveryStepOfTheDialogsWrite)
{
    class StepInhibitors final : public update::UpdateObserver {
    public:
        explicit StepInhibitors(PrivateSystemBus& bus) : m_bus(bus) {}
        void OnStep(update::UpdateStep step) override { seen.emplace_back(step, m_bus.ListInhibitors()); }
        std::vector<std::pair<update::UpdateStep, std::optional<std::vector<Inhibitor>>>> seen;

    private:
        PrivateSystemBus& m_bus;
    } steps(*bus);
    DialogRig rig(0x0409, &steps);
    rig.StartWithGamepad();
    TempFile image(update::MakeSampleImage({.imageBytes = 4 * 4096}));
    rig.window.WhileNextMessageBoxShows([] {});
    ASSERT_TRUE(rig.PressWith(image.Path().string()));
    ASSERT_TRUE(rig.WaitForWorker());

    ASSERT_EQ(steps.seen.size(), 8u) << "every step, from the model check to the end";
    for (const auto& [step, inhibitors] : steps.seen) {
        SCOPED_TRACE(static_cast<int>(step));
        EXPECT_EQ(inhibitors, std::vector<Inhibitor>{UpdatersLock()});
    }
    EXPECT_TRUE(bus->WaitUntilNoInhibitor());
}

} // namespace
