// The dialog refuses to let the session end (log-off, shut-down) while its
// worker writes the gamepad, and allows it again once the worker has ended,
// however the update ended.

#include <gtest/gtest.h>

#include <ostream>

#include "DialogRig.h"
#include "TempFile.h"
#include "update/SampleImage.h"

namespace {

// The entry as the call log holds it: the method's name, a space and the reason given.
constexpr const char* REFUSAL = "RefuseSessionEnd Updating the gamepad's firmware";

// One way an update can end, brought about by the gamepad's settings and the model the image is
// made for. `name` becomes part of the GoogleTest name, so it may hold no spaces or punctuation.
struct UpdateEnd {
    const char* name;
    const char* gamepadSettings;
    std::uint16_t imageModel;
};

// The second row sets a gamepad of model 0x1C42 against an image for 0x1C41; the other two keep
// the emulator's default model.
const UpdateEnd UPDATE_ENDS[] = {
    {"Succeeded", "", 0x1C41},
    {"RefusedForAnotherModel", "model=0x1C42", 0x1C41},
    {"FailedOnAFlashBitError", "bitflip=0x2100", 0x1C41},
};

// GoogleTest finds this through argument-dependent lookup and prints the name instead of the
// struct's raw bytes.
void PrintTo(const UpdateEnd& end, std::ostream* out)
{
    *out << end.name;
}

class DialogSessionEnd : public ::testing::TestWithParam<UpdateEnd> {};

TEST_P(DialogSessionEnd, IsRefusedFromTheWorkersStartAndAllowedOnceItHasEnded)
{
    DialogRig rig;
    rig.StartWithGamepad(GetParam().gamepadSettings);
    EXPECT_FALSE(rig.window.RefusesSessionEnd());
    TempFile image(update::MakeSampleImage({.imageBytes = 4 * 4096, .pid = GetParam().imageModel}));
    // Drops the entries of start-up, so that the lookups below find what this update logged.
    rig.window.ClearCallLog();
    ASSERT_TRUE(rig.PressWith(image.Path().string()));
    // Sampled right after the press and again on each turn of the pump, since a check at the end
    // alone would miss a gap in the refusal.
    bool allowedWhileRunning = !rig.window.RefusesSessionEnd();
    ASSERT_TRUE(rig.window.PumpUntil([&] {
        allowedWhileRunning |= rig.dialog.IsWorkerRunning() && !rig.window.RefusesSessionEnd();
        return !rig.dialog.IsWorkerRunning();
    }));

    const auto log = rig.window.CallLog();
    // For a missing entry IndexOf gives the log's size, which is below no other index, so a
    // refusal that was never logged fails here. 1009 is the update button.
    EXPECT_LT(IndexOf(log, REFUSAL), IndexOf(log, "1009 EnableWindow 0")) << "before the worker's first step";
    EXPECT_FALSE(allowedWhileRunning);
    EXPECT_FALSE(rig.window.RefusesSessionEnd()) << "once the worker's end has reached the dialog";
}

INSTANTIATE_TEST_SUITE_P(Ends, DialogSessionEnd, ::testing::ValuesIn(UPDATE_ENDS),
                         [](const ::testing::TestParamInfo<UpdateEnd>& end) { return end.param.name; });

TEST(DialogSessionEnd, StaysRefusedWhileTheSuccessMessageShows)
{
    DialogRig rig;
    rig.StartWithGamepad();
    TempFile image(update::MakeSampleImage({.imageBytes = 4600}));
    bool refusedWhileShown = false;
    // Set before the press, because the box comes from the update which that press starts. Without
    // a box the flag stays false and the test fails.
    rig.window.WhileNextMessageBoxShows([&] { refusedWhileShown = rig.window.RefusesSessionEnd(); });
    ASSERT_TRUE(rig.PressWith(image.Path().string()));
    ASSERT_TRUE(rig.WaitForWorker());
    ASSERT_EQ(rig.window.MessageBoxes().size(), 1u);
    EXPECT_TRUE(refusedWhileShown) << "the worker still runs while its message shows";
    EXPECT_FALSE(rig.window.RefusesSessionEnd());
}

// A log-out or termination request that reaches the dialog mid-write stops
// the worker between two exchanges; the dialog may close once it has.
TEST(DialogSessionEnd, AnEndRequestWhileWritingStopsTheWorkerBetweenTwoExchanges)
{
    DialogRig rig;
    rig.StartWithGamepad();
    // 64 blocks of 4096 bytes leave much to write after the first progress shows, so the request
    // arrives in the middle.
    TempFile image(update::MakeSampleImage({.imageBytes = 64 * 4096}));
    ASSERT_TRUE(rig.PressWith(image.Path().string()));
    ASSERT_TRUE(rig.window.PumpUntil([&] { return rig.Bar().GetPos() > 0; })) << "writing";
    rig.dialog.OnEndRequest();
    ASSERT_TRUE(rig.WaitForWorker());

    // The whole image is 262144 bytes and needs at least that many divided by MAX_PAYLOAD data
    // frames. Fewer frames, with no head saved and no end command, show that the update stopped
    // part-way.
    EXPECT_LT(rig.gamepad->FramesReceived(update::CMD_WRITE_DATA), 64u * 4096 / update::MAX_PAYLOAD);
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_SAVE_HEAD), 0u);
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_END_UPDATE), 0u);
    EXPECT_TRUE(rig.window.MessageBoxes().empty());
    // Asked only after the pump has seen the worker end, since the dialog may close from then on.
    EXPECT_TRUE(rig.dialog.OnCloseRequest());
    EXPECT_FALSE(rig.window.RefusesSessionEnd());
}

} // namespace
