// korvan-flash.exe and korvan-update.exe of the windows preset's build under
// Wine, finding and updating emulated gamepads through Wine's own HID stack
// (see WineGamepadRig). One rig, prefix and wineserver serve every case; each
// case plugs its own gamepad.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "PlumbingSkip.h"
#include "ShippedImage.h"
#include "TempFile.h"
#include "WineGamepadRig.h"
#include "cli/ExitStatus.h"
#include "update/CommandFrame.h"

namespace cli {
namespace {

// The firmware without its header: the tests compare this many flash bytes with what follows the
// header in the image file.
constexpr std::uint32_t IMAGE_BYTES = 10 * 1024;
constexpr std::chrono::seconds WAIT_NOTICE_PATIENCE{60};
// The dialog's first showing also starts Wine's desktop.
constexpr std::chrono::seconds DIALOG_START_PATIENCE{60};
constexpr std::chrono::seconds UPDATE_BUTTON_PATIENCE{30};

std::string Lowercase(std::string text)
{
    // Taking an unsigned char keeps the argument in the range tolower accepts, also for bytes
    // above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1.
std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The windows preset's hid.dll of the tests' own: loaded, it leaves a marker
// beside itself, named after it with ".loaded" added.
std::string PlantedHidDll()
{
    return WindowsBuildDir() + "/tests/windows/planted/dll/hid.dll";
}

// A copy of a program in a folder of its own beside the planted hid.dll, as
// in a downloads folder; the folder goes with all it holds.
class PlantedFolder {
public:
    // The process id keeps test programs running at the same time apart, but two of these alive in
    // one process would share a folder. The program's path is built from m_folder, which therefore
    // has to be declared before m_program.
    explicit PlantedFolder(const std::filesystem::path& program)
        : m_folder(std::filesystem::temp_directory_path() / ("korvan-planted-" + std::to_string(::getpid()))),
          m_program(m_folder / program.filename())
    {
        std::filesystem::create_directories(m_folder);
        std::filesystem::copy_file(program, m_program);
        std::filesystem::copy_file(PlantedHidDll(), m_folder / "hid.dll");
    }
    ~PlantedFolder()
    {
        // The overload with an error code reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    PlantedFolder(const PlantedFolder&) = delete;
    PlantedFolder& operator=(const PlantedFolder&) = delete;

    std::string Program() const { return m_program.string(); }

    // Wine names the marker after the DLL as the program asked for it, in
    // whatever case.
    bool DllWasLoaded() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (Lowercase(entry.path().filename().string()).ends_with(".loaded"))
                return true;
        return false;
    }

private:
    const std::filesystem::path m_folder;
    const std::filesystem::path m_program;
};

// The rig and the two reasons are static, shared by the suite; the gamepad belongs to one case.
// SetUpTestSuite only records why the rig is missing, and SetUp then turns that into the outcome
// of each case.
class KorvanFlashUnderWine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        skipReason = WineGamepadRig::UnavailableReason();
        // The first reason found is kept. korvan-update.exe is not looked for here: the dialog
        // cases check for it themselves, so the others can run without it.
        for (const std::string& program : {KorvanFlash(), GamepadCheckProgram(), PlantedHidDll()})
            if (skipReason.empty() && !std::filesystem::exists(program))
                skipReason = program + " is not built: build the windows preset (or set KORVAN_WINDOWS_BUILD_DIR)";
        if (!skipReason.empty())
            return;
        RigStart started = WineGamepadRig::Start(KORVAN_WINE_ROOT);
        rig = std::move(started.rig);
        startError = started.error;
    }

    static void TearDownTestSuite() { rig.reset(); }

    void SetUp() override
    {
        // A missing prerequisite takes the skip path, while a rig that was tried and did not start
        // fails the case with its error.
        if (!skipReason.empty())
            SKIP_WITHOUT_PLUMBING(skipReason);
        ASSERT_TRUE(rig) << startError;
    }

    // Each case starts with Wine rid of the gamepads of the one before.
    void TearDown() override
    {
        // A case that plugged nothing, or has already let its gamepad go, has nothing to wait for.
        if (!gamepad)
            return;
        gamepad.reset();
        const ProgramRun awaited = rig->AwaitGamepads(0);
        EXPECT_EQ(awaited.status, 0) << awaited.failure << awaited.out << awaited.err;
    }

    static std::string KorvanFlash() { return WindowsBuildDir() + "/korvan-flash.exe"; }
    static std::string KorvanUpdate() { return WindowsBuildDir() + "/korvan-update.exe"; }

    // Plugs a gamepad and returns once Windows programs find it answering.
    void PlugAndAwait(std::string_view settings)
    {
        Plug(settings);
        // A failed ASSERT in Plug returns from Plug alone, so the failure has to be looked for
        // here. Callers of this method and of Plug do the same for the same reason.
        if (HasFatalFailure())
            return;
        const ProgramRun awaited = rig->AwaitGamepads(1);
        ASSERT_EQ(awaited.status, 0) << awaited.failure << awaited.out << awaited.err << NodeActivity(*gamepad);
    }

    // Returns without waiting for Wine to list the gamepad, for cases where the program under test
    // has to notice the arrival by itself.
    void Plug(std::string_view settings)
    {
        TestbedGamepadPlug plugged = rig->Plug(settings);
        ASSERT_TRUE(plugged.gamepad) << plugged.error;
        gamepad = std::move(plugged.gamepad);
    }

    ProgramRun Flash(const std::vector<std::string>& arguments) { return rig->Wine().Run(KorvanFlash(), arguments); }

    // Why korvan-update's dialog cannot be shown here, or empty when it can.
    static std::string DialogUnavailableReason()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return "no X display for korvan-update's dialog: run the program on an X server (Xvfb)";
        if (!std::filesystem::exists(KorvanUpdate()))
            return KorvanUpdate() + " is not built: build the windows preset";
        return {};
    }

    // Closes korvan-update's dialog, which then ends with status 0.
    void CloseDialog(ChildProcess& updater)
    {
        // The helper only posts WM_CLOSE and returns, so its status tells that the dialog was
        // found and asked to close. That korvan-update really ended, and with which status, comes
        // from waiting for its own process.
        const ProgramRun closed = rig->Wine().Run(GamepadCheckProgram(), {"close-dialog"});
        EXPECT_EQ(closed.status, 0) << closed.failure << closed.out << closed.err;
        const ProgramRun run = updater.Wait(WineSession::PROGRAM_PATIENCE);
        EXPECT_EQ(run.status, 0) << run.failure << run.out << run.err;
    }

    // Waits until korvan-update's dialog shows its USB_Update button
    // "enabled" or "disabled".
    void ExpectUpdateButton(const std::string& state, std::chrono::seconds patience)
    {
        const ProgramRun run =
            rig->Wine().Run(GamepadCheckProgram(), {"dialog-button", state, std::to_string(patience.count())});
        // Being an EXPECT, this leaves a failure that is not fatal: a case that must stop after it
        // has to check HasFailure, as HasFatalFailure would stay false.
        EXPECT_EQ(run.status, 0) << "waiting for the button " << state << ": " << run.failure << run.out << run.err;
    }

    static inline std::unique_ptr<WineGamepadRig> rig;
    static inline std::string skipReason;
    static inline std::string startError;
    std::unique_ptr<TestbedGamepad> gamepad;
};

TEST_F(KorvanFlashUnderWine, ListFindsTheGamepadAndNoneOfWinesOwnHidDevices)
{
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());

    const ProgramRun run = Flash({"list"});
    EXPECT_EQ(run.status, ExitCode(ExitStatus::Success)) << run.failure << run.err;
    // One line in all means that no other HID device was listed beside the gamepad.
    EXPECT_EQ(LineCount(run.out), 1u) << run.out;
    // The ids are looked for in lower case, so the checks here and below do not depend on how Wine
    // spells the device path.
    EXPECT_NE(Lowercase(run.out).find("vid_4e51&pid_0b73"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("model 0x1C41"), std::string::npos) << run.out;
    EXPECT_EQ(Lowercase(run.out).find("vid_845e"), std::string::npos) << run.out;
}

TEST_F(KorvanFlashUnderWine, ListFindsTheGamepadThroughTheSystemsHidDllAndNotOnePlantedBesideIt)
{
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());
    const PlantedFolder downloads(KorvanFlash());

    const ProgramRun run = rig->Wine().Run(downloads.Program(), {"list"});
    EXPECT_EQ(run.status, ExitCode(ExitStatus::Success)) << run.failure << run.err;
    EXPECT_NE(Lowercase(run.out).find("vid_4e51&pid_0b73"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("model 0x1C41"), std::string::npos) << run.out;
    // The absent marker alone would not prove much, since a program that stopped before loading
    // any hid.dll leaves none either. The gamepad found above shows that a working one was loaded.
    EXPECT_FALSE(downloads.DllWasLoaded()) << "korvan-flash.exe loaded the hid.dll beside it";
}

TEST_F(KorvanFlashUnderWine, ListWithoutTheGamepadTakesNoneOfWinesOwnHidDevicesForIt)
{
    // Nothing is plugged here, which relies on TearDown having waited until Wine no longer lists
    // the gamepad of the case before.
    const ProgramRun run = Flash({"list"});
    EXPECT_EQ(run.status, ExitCode(ExitStatus::NoGamepad)) << run.failure << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("No gamepad in update mode found."), std::string::npos) << run.err;
}

TEST_F(KorvanFlashUnderWine, UpdateWritesTheImageIntoTheGamepadsFlash)
{
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());
    const auto bytes = ShippedImage(IMAGE_BYTES);
    TempFile image(bytes);

    const ProgramRun run = Flash({"update", WineSession::WindowsPath(image.Path().string())});
    EXPECT_EQ(run.status, ExitCode(ExitStatus::Success)) << run.failure << run.out << run.err;
    const auto flash = gamepad->Emulator().ReadFlash(0, IMAGE_BYTES);
    // The header does not go into the flash: flash offset 0 holds the file's byte at
    // FIRMWARE_HEADER_SIZE.
    EXPECT_TRUE(std::equal(flash.begin(), flash.end(), bytes.begin() + update::FIRMWARE_HEADER_SIZE));
    EXPECT_TRUE(gamepad->Emulator().HasLeft()) << "told to end the update";
}

TEST_F(KorvanFlashUnderWine, AGamepadPulledOutWhileWritingFailsTheUpdateAtThatChunk)
{
    PlugAndAwait("unplug=write@20");
    ASSERT_FALSE(HasFatalFailure());
    TempFile image(ShippedImage(IMAGE_BYTES));

    const ProgramRun run = Flash({"update", WineSession::WindowsPath(image.Path().string())});
    EXPECT_EQ(run.status, ExitCode(ExitStatus::DeviceFailed)) << run.failure << run.out << run.err;
    // 0x36A is 874, or 19 times 46, which fits 19 whole chunks of 46 bytes written before the
    // twentieth failed.
    EXPECT_NE(run.err.find("the chunk at flash offset 0x00036A (chunk 20)"), std::string::npos) << run.err;
    EXPECT_TRUE(gamepad->Emulator().HasLeft());
    // The update has to stop at the failed chunk, so no such frame may have reached the gamepad.
    EXPECT_EQ(gamepad->Emulator().FramesReceived(update::CMD_SAVE_HEAD), 0u);
}

TEST_F(KorvanFlashUnderWine, WaitFindsAGamepadPluggedAfterTheCommandStarted)
{
    const auto bytes = ShippedImage(IMAGE_BYTES);
    TempFile image(bytes);

    // Launch returns while the program is still running, which lets the case plug the gamepad in
    // the middle of the command.
    const auto flash =
        rig->Wine().Launch(KorvanFlash(), {"update", "--wait=20", WineSession::WindowsPath(image.Path().string())});
    // The notice shows that the program has begun to wait. Plugged any earlier, the gamepad could
    // be found without waiting, and the case would pass without testing the wait.
    ASSERT_TRUE(flash->WaitForOutput("Waiting for the gamepad", WAIT_NOTICE_PATIENCE))
        << flash->Wait(std::chrono::seconds(0)).out;
    // Plug and not PlugAndAwait, whose check would talk to the gamepad from a second program while
    // the update may already be writing to it.
    Plug("");
    ASSERT_FALSE(HasFatalFailure());

    const ProgramRun run = flash->Wait(WineSession::PROGRAM_PATIENCE);
    EXPECT_EQ(run.status, ExitCode(ExitStatus::Success)) << run.failure << run.out << run.err;
    const auto written = gamepad->Emulator().ReadFlash(0, IMAGE_BYTES);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin() + update::FIRMWARE_HEADER_SIZE));
}

TEST_F(KorvanFlashUnderWine, AReadThatTimesOutLeavesTheDestinationUntouched)
{
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());

    // The helper fills its buffer with a known byte, reads with no request pending and compares
    // the buffer, then makes an ordinary request to show that the channel still works. The line
    // compared below states all three findings.
    const ProgramRun run = rig->Wine().Run(GamepadCheckProgram(), {"quiet-read"});
    EXPECT_EQ(run.status, 0) << run.failure << run.out << run.err;
    EXPECT_EQ(run.out, "the read timed out; the destination is unchanged; the next request is answered\n");
}

TEST_F(KorvanFlashUnderWine, TheGamepadsInterfaceTellsItsReportLengthsFromItsDescriptor)
{
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());

    const ProgramRun run = rig->Wine().Run(GamepadCheckProgram(), {"lengths"});
    EXPECT_EQ(run.status, 0) << run.failure << run.out << run.err;
    // Windows counts the report id in these lengths, so 65 means one id byte and 64 bytes of data.
    EXPECT_EQ(run.out, "input reports of 65 bytes, output reports of 65 bytes\n");
}

TEST_F(KorvanFlashUnderWine, AnAnswerLeftUnreadIsGoneOnceTheQueuedInputIsDiscarded)
{
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());

    // The helper sends a request, leaves the answer time to be queued, discards the input and
    // reads. A timeout shows that the old answer is gone, and the request after it that later
    // answers still arrive.
    const ProgramRun run = rig->Wine().Run(GamepadCheckProgram(), {"discard"});
    EXPECT_EQ(run.status, 0) << run.failure << run.out << run.err;
    EXPECT_EQ(run.out, "after the discard the read timed out; the next request is answered\n");
}

TEST_F(KorvanFlashUnderWine, TheUpdateDialogEnablesItsButtonWhileTheGamepadIsPlugged)
{
    if (const std::string reason = DialogUnavailableReason(); !reason.empty())
        SKIP_WITHOUT_PLUMBING(reason);
    // The dialog starts with no gamepad plugged, so its button has to be seen disabled first; the
    // later change to enabled can then only come from the plugging.
    const auto updater = rig->Wine().Launch(KorvanUpdate(), {});
    ExpectUpdateButton("disabled", DIALOG_START_PATIENCE);
    ASSERT_FALSE(HasFailure()) << updater->Wait(std::chrono::seconds(0)).err;

    Plug("");
    ASSERT_FALSE(HasFatalFailure());
    ExpectUpdateButton("enabled", UPDATE_BUTTON_PATIENCE);
    // Unplugs the gamepad while the dialog runs. TearDown then finds none and does not wait.
    gamepad.reset();
    ExpectUpdateButton("disabled", UPDATE_BUTTON_PATIENCE);
    CloseDialog(*updater);
}

TEST_F(KorvanFlashUnderWine, TheUpdateDialogWritesTheChosenImageIntoTheGamepadsFlash)
{
    if (const std::string reason = DialogUnavailableReason(); !reason.empty())
        SKIP_WITHOUT_PLUMBING(reason);
    // Unlike in the case above, the gamepad already answers before the dialog starts, so the
    // button is expected to become enabled with no further plugging.
    PlugAndAwait("");
    ASSERT_FALSE(HasFatalFailure());
    const auto bytes = ShippedImage(IMAGE_BYTES);
    TempFile image(bytes);
    const auto updater = rig->Wine().Launch(KorvanUpdate(), {});
    ExpectUpdateButton("enabled", DIALOG_START_PATIENCE);
    ASSERT_FALSE(HasFailure()) << updater->Wait(std::chrono::seconds(0)).err;

    const ProgramRun run =
        rig->Wine().Run(GamepadCheckProgram(), {"dialog-update", WineSession::WindowsPath(image.Path().string())});
    EXPECT_EQ(run.status, 0) << run.failure << run.out << run.err;
    // The helper ends with status 0 whatever message closes the update, so this comparison is what
    // tells a successful update from a failed one.
    EXPECT_EQ(run.out, "the update ended with the message \"Updated successful!\"; the result label shows \"Updated "
                       "successful!\"\n");
    const auto flash = gamepad->Emulator().ReadFlash(0, IMAGE_BYTES);
    EXPECT_TRUE(std::equal(flash.begin(), flash.end(), bytes.begin() + update::FIRMWARE_HEADER_SIZE));
    EXPECT_TRUE(gamepad->Emulator().HasLeft()) << "told to end the update";
    CloseDialog(*updater);
}

} // namespace
} // namespace cli
