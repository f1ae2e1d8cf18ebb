// The dialog's worker holds logind's lock while it writes the gamepad and
// gives it back once it has ended.

#include <gtest/gtest.h>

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

} // namespace
