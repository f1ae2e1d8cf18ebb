/*
 * Each test presses the update button of a dialog that runs against an emulated gamepad, then
 * checks three sides of the outcome: the calls recorded on the window, the frames the gamepad
 * received, and globals such as g_bUpdating. The usual order is StartWithGamepad, PressWith,
 * WaitForWorker, and SettleEvents wherever a device arrival or removal must be handled before the
 * checks. g_bUpdating ties the cases together: a finished or refused update leaves it 0, a failed
 * one leaves it 1, and a worker that finds it set does nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DialogRig.h"
#include "NotRegularFiles.h"
#include "TempFile.h"
#include "app/CUpdateApp.h"
#include "app/UiText.h"
#include "update/SampleImage.h"

namespace {

// The file holds a 28-byte header in front of the image bytes, so Image(0) is 28 bytes long and
// Image(4600) is 4628. The default pid is the one the update accepts; 0x1C42 is refused.
std::vector<std::uint8_t> Image(std::uint32_t bytes, std::uint32_t pid = 0x1C41)
{
    return update::MakeSampleImage({.imageBytes = bytes, .pid = pid});
}

class DialogUpdate : public ::testing::Test {
protected:
    // Starts the dialog with the gamepad connected and presses the button
    // with `path` chosen.
    void PressWith(const std::string& path) { ASSERT_TRUE(rig.PressWith(path)); }

    // The settings shape how the emulated gamepad behaves, as in "bitflip=0x2100" or
    // "unplug=write@3". The ASSERT returns from this helper only, so the test body goes on with
    // its next line after a failure here.
    void StartWithGamepad(std::string_view settings = "")
    {
        rig.StartWithGamepad(settings);
        ASSERT_TRUE(rig.Button().IsWindowEnabled());
    }

    DialogRig rig;
};

TEST_F(DialogUpdate, AWholeUpdateMovesTheBarAndEndsWithTheMessageThenTheLabel)
{
    StartWithGamepad();
    const auto bytes = Image(4600);
    TempFile image(bytes);
    // Drops the calls made while the dialog started, so that every index below counts from the
    // press.
    rig.window.ClearCallLog();
    PressWith(image.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());

    const auto log = rig.window.CallLog();
    EXPECT_LT(IndexOf(log, "1009 EnableWindow 0"), IndexOf(log, "1003 SetPos 1"));
    EXPECT_LT(IndexOf(log, "1003 SetPos 99"), IndexOf(log, "1003 SetPos 100"));
    const std::string message = std::string("ShowMessageBox Updated successful! | ") + TITLE;
    // The bar is set to 0 twice, before the first step and after 100. IndexOf finds the first of
    // these calls and LastIndexOf the last.
    EXPECT_LT(IndexOf(log, "1003 SetPos 0"), IndexOf(log, "1003 SetPos 1")) << "the bar starts empty";
    EXPECT_LT(IndexOf(log, "1003 SetPos 100"), LastIndexOf(log, "1003 SetPos 0"));
    // The +1 here and in the next check demands neighbours in the log: the bar's reset, the
    // message box and the label follow each other with no other window call between them.
    EXPECT_EQ(LastIndexOf(log, "1003 SetPos 0") + 1, IndexOf(log, message));
    EXPECT_EQ(IndexOf(log, "-1 ShowWindow 1"), IndexOf(log, message) + 1) << "the label after the message box";
    EXPECT_EQ(rig.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.Bar().GetPos(), 0);
    // Success clears g_bUpdating but does not enable the button, because the updated gamepad has
    // left and has to be seen again first.
    EXPECT_FALSE(rig.Button().IsWindowEnabled()) << "only presence enables it again";
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_TRUE(rig.window.AllCallsOnDialogThread());
    EXPECT_FALSE(g_firmwareFile.IsOpen());
    const auto flash = rig.gamepad->ReadFlash(0, 4600);
    // Flash offset 0 holds the first byte after the header, so the comparison skips the 28 header
    // bytes. 4600 bytes are one block of 4096 and 504 more, which covers a partly filled last
    // block as well.
    EXPECT_TRUE(std::equal(flash.begin(), flash.end(), bytes.begin() + 28));

    // The next press hides the label; the gamepad left after the update and
    // comes back for another one.
    rig.SettleEvents();
    rig.window.AnswerNextFileDialog(std::nullopt);
    rig.dialog.OnUsbUpdate();
    EXPECT_FALSE(rig.ResultLabel().IsWindowVisible());
}

TEST_F(DialogUpdate, PressPathsBeforeAnyWorker)
{
    StartWithGamepad();
    // The label is shown by hand so that the press has something to hide.
    rig.ResultLabel().ShowWindow(true);
    rig.window.ClearCallLog();
    rig.window.AnswerNextFileDialog(std::nullopt);
    rig.dialog.OnUsbUpdate();
    // The whole log is compared, so a cancelled press may make these two calls and no others.
    EXPECT_EQ(rig.window.CallLog(),
              (std::vector<std::string>{"-1 ShowWindow 0", "ChooseFileToOpen File type(*.dat) *.dat"}))
        << "cancelling changes nothing but the label";
    EXPECT_EQ(rig.window.FileDialogs().back().initialFolder, std::filesystem::current_path().string());

    // A path that cannot be opened ends the press without a word, while the short file below opens
    // and is then refused with a message.
    PressWith("/nonexistent/firmware.dat");
    EXPECT_EQ(g_bFirmwareOpened, 0);
    EXPECT_TRUE(rig.window.MessageBoxes().empty());
    EXPECT_FALSE(rig.dialog.IsWorkerRunning());

    // 27 bytes are one short of a header, the largest size that must still be refused before a
    // worker starts.
    TempFile shortFile(std::vector<std::uint8_t>(27, 0x41));
    PressWith(shortFile.Path().string());
    ASSERT_EQ(rig.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.window.MessageBoxes()[0].text, "文件不匹配");
    EXPECT_EQ(rig.window.MessageBoxes()[0].caption, TITLE);
    EXPECT_FALSE(rig.dialog.IsWorkerRunning());
    EXPECT_FALSE(g_firmwareFile.IsOpen()) << "the unusable image is closed";
    // The chosen path is remembered even though its image was refused.
    EXPECT_EQ(rig.dialog.FirmwarePath(), shortFile.Path().string());

    // 28 bytes start the worker; with no image bytes the update ends as a
    // failure after asking for the layout.
    TempFile headerOnly(Image(0));
    PressWith(headerOnly.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_FLASH_LAYOUT), 1u);
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_ERASE_BLOCK), 0u);
    EXPECT_FALSE(rig.Button().IsWindowEnabled());
    // The flag stays set because this counts as a failed update, not as a refused image.
    EXPECT_EQ(g_bUpdating, 1);
}

#ifndef _WIN32
TEST_F(DialogUpdate, WhatIsNotARegularFileIsNotOpenedAndNothingWaitsForIt)
{
    StartWithGamepad();
    TempFile fifo({});
    BecomeFifo(fifo); // opening it for reading would wait for a writer for ever
    // The two paths would hang in different places: the FIFO at the opening, and /dev/zero at the
    // reading, since it never reaches an end.
    for (const std::string& path : {fifo.Path().string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        PressWith(path);
        EXPECT_EQ(g_bFirmwareOpened, 0);
        EXPECT_TRUE(rig.window.MessageBoxes().empty());
        EXPECT_FALSE(rig.dialog.IsWorkerRunning());
        EXPECT_TRUE(rig.Button().IsWindowEnabled());
    }
}
#endif

TEST_F(DialogUpdate, AnImageForAnotherModelIsRefusedAndTheButtonComesBack)
{
    // The gamepad and the refused image both carry 0x1C42, and the 0x1C41 image below then updates
    // this same gamepad. The refusal therefore rests on the image's pid alone and not on a
    // comparison with the gamepad.
    StartWithGamepad("model=0x1C42");
    TempFile other(Image(5000, 0x1C42));
    rig.window.ClearCallLog();
    PressWith(other.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    const auto log = rig.window.CallLog();
    EXPECT_LT(IndexOf(log, "1009 EnableWindow 0"), IndexOf(log, "1009 EnableWindow 1"));
    // Being later than the disabling call is not enough; the index must also lie inside the log.
    EXPECT_LT(IndexOf(log, "1009 EnableWindow 1"), log.size());
    EXPECT_TRUE(rig.Button().IsWindowEnabled());
    // A refusal happens before anything is sent, so unlike a failure it clears the flag, and the
    // next press works without reconnecting the gamepad.
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_FLASH_LAYOUT), 0u) << "nothing sent";
    EXPECT_TRUE(rig.window.MessageBoxes().empty());

    TempFile right(Image(5000));
    PressWith(right.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    EXPECT_EQ(rig.window.MessageBoxes().size(), 1u) << "a second press with the right image updates";
}

TEST_F(DialogUpdate, AFailureKeepsTheButtonDisabledUntilTheGamepadIsConnectedAgain)
{
    StartWithGamepad("bitflip=0x2100");
    TempFile image(Image(4 * 4096));
    PressWith(image.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    EXPECT_FALSE(rig.Button().IsWindowEnabled());
    EXPECT_EQ(g_bUpdating, 1);
    EXPECT_TRUE(rig.window.MessageBoxes().empty()) << "failures are not reported in words";
    const int barAtFailure = rig.Bar().GetPos();
    // Only success sets the bar back to 0.
    EXPECT_EQ(barAtFailure, 100) << "the bar keeps its last position";

    // A worker started now ends at once and sends nothing.
    const std::uint32_t framesBefore = rig.gamepad->FramesReceived(update::CMD_FLASH_LAYOUT);
    // The failure left the button disabled, so the test enables it to get a second worker started.
    // With g_bUpdating still 1, that worker must return before it asks for the layout.
    rig.Button().EnableWindow(true);
    PressWith(image.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_FLASH_LAYOUT), framesBefore);
    // Undoes the enabling above; otherwise the last check would pass without the reconnection
    // having done anything.
    rig.Button().EnableWindow(false);

    rig.backend.Unplug(emulator::DEFAULT_GAMEPAD_PATH);
    // Settling between the two events lets the dialog handle the removal before the arrival is
    // queued.
    rig.SettleEvents();
    rig.PlugGamepad();
    rig.SettleEvents();
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_TRUE(rig.Button().IsWindowEnabled());
}

TEST_F(DialogUpdate, ADeviceArrivingDuringAnUpdateLeavesTheWorkerAlone)
{
    // Slow enough that the arrival lands while the worker writes.
    StartWithGamepad("frame-ms=0.5");
    TempFile image(Image(32 * 1024));
    const std::uint32_t queriesBefore = rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO);
    PressWith(image.Path().string());
    ASSERT_TRUE(rig.window.PumpUntil([&] { return rig.Bar().GetPos() > 5; }));
    rig.backend.Plug({"other/mouse", {0x046D, 0xC077}, true, true, nullptr});
    // Closing is refused only while the worker runs; the same request succeeds at the end of the
    // test.
    EXPECT_FALSE(rig.window.RequestClose()) << "the dialog stays while the worker writes";
    ASSERT_TRUE(rig.WaitForWorker());
    rig.SettleEvents();
    // Counted after SettleEvents, so a probe put off until the worker's end would show here too.
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO), queriesBefore) << "no probe beside the worker";
    EXPECT_EQ(rig.window.MessageBoxes().size(), 1u) << "the update succeeded";
    EXPECT_TRUE(rig.window.RequestClose());
}

TEST_F(DialogUpdate, TheGamepadComingBackWhileTheSuccessMessageShowsEnablesTheButtonOnceTheWorkerEnds)
{
    StartWithGamepad();
    TempFile image(Image(4600));
    // The callback has to be registered before the press. It runs while the box is open and the
    // worker is blocked on it, so device events are handled in the middle of an update.
    rig.window.WhileNextMessageBoxShows([&] {
        // The updated gamepad left at the update's end and comes back while
        // the worker still waits for the box.
        EXPECT_TRUE(rig.gamepad->HasLeft());
        rig.SettleEvents();
        EXPECT_FALSE(rig.Button().IsWindowEnabled());
        rig.PlugGamepad();
        rig.SettleEvents();
        EXPECT_TRUE(rig.dialog.IsWorkerRunning());
        // After PlugGamepad the counters of rig.gamepad start from zero, so the counts are
        // compared with 0 and later 10 without a value saved before the press.
        EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO), 0u) << "no probe beside the worker";
    });
    PressWith(image.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    EXPECT_EQ(rig.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO), 10u) << "probed once the worker ended";
    EXPECT_TRUE(rig.Button().IsWindowEnabled());
    EXPECT_TRUE(rig.window.AllCallsOnDialogThread());
}

TEST_F(DialogUpdate, AnArrivalWhileAFailingUpdateRunsClearsTheFailureOnceTheWorkerHasEnded)
{
    StartWithGamepad("bitflip=0x2100");
    TempFile image(Image(4 * 4096));
    const std::uint32_t queriesBefore = rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO);
    PressWith(image.Path().string());
    // Queued before the worker's first call to the dialog's thread has run:
    // the arrival is handled while the worker runs.
    rig.backend.Plug({"other/mouse", {0x046D, 0xC077}, true, true, nullptr});
    rig.backend.WaitForDeliveries();
    ASSERT_TRUE(rig.WaitForWorker());
    EXPECT_EQ(rig.gamepad->FrameLog().back().command, update::CMD_DEVICE_INFO) << "the probe came after the update";
    // One probe sends 10 queries. This gamepad was already probed at the start, hence the
    // subtraction.
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO) - queriesBefore, 10u);
    // The arrival of an unrelated device is enough to clear the failure, because the probe it
    // causes finds the gamepad still answering.
    EXPECT_EQ(g_bUpdating, 0);
    EXPECT_TRUE(rig.Button().IsWindowEnabled()) << "the gamepad is there and answers";
}

TEST_F(DialogUpdate, AGamepadLostDuringAnUpdateHasItsHandlesClosedOnceTheWorkerHasEnded)
{
    StartWithGamepad("unplug=write@3");
    TempFile image(Image(4 * 4096));
    PressWith(image.Path().string());
    ASSERT_TRUE(rig.WaitForWorker());
    rig.SettleEvents();
    EXPECT_FALSE(rig.Button().IsWindowEnabled());
    // Zero means that neither the worker nor the dialog still holds a handle to the vanished
    // gamepad.
    EXPECT_EQ(rig.backend.LiveHandleCount(), 0);
}

TEST_F(DialogUpdate, AWorkerStartedWhileTheFlagIsSetDoesNothing)
{
    StartWithGamepad();
    g_bUpdating = 1;
    rig.window.ClearCallLog();
    // Called directly instead of through a press, so the empty log shows that the worker procedure
    // itself leaves the dialog alone.
    UpdateThreadProc();
    EXPECT_TRUE(rig.window.CallLog().empty());
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_FLASH_LAYOUT), 0u);
}

TEST(DialogApplication, ClosingTheDialogEndsTheApplication)
{
    // The dialog's state is global and outlives a test, and this test does not go through
    // DialogRig, so it resets that state itself.
    ResetDialogState();
    platform::hid::emulated::EmulatedHidBackend backend;
    RecordingDebugOutput debugOutput;
    // Shows that the callback ran; without it, the check inside the callback could be skipped
    // unnoticed.
    bool userActed = false;
    platform::ui::headless::HeadlessApplication application([&](platform::ui::headless::HeadlessDialog& dialog) {
        userActed = true;
        EXPECT_EQ(dialog.Self().GetText(), TITLE);
    });
    CUpdateApp app;
    EXPECT_EQ(app.InitInstance(application, {backend, debugOutput, [] { return std::uint16_t{0x0804}; }}), 0);
    EXPECT_TRUE(userActed);
    // A device event after the dialog closed goes nowhere.
    backend.Plug({"late/device", {1, 2}, true, true, nullptr});
    backend.WaitForDeliveries();
}

} // namespace
