// korvan-update.exe with the emulated gamepad, driven from another process as
// a user drives it: the mouse on the button, the open-file dialog answered
// with an image, the message boxes read and dismissed. Run in a Wine virtual
// desktop by run-in-wine-desktop.sh, which also takes the screenshots this
// program asks for and then checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "DesktopWindows.h"
#include "DialogFonts.h"
#include "PictureChecks.h"
#include "PictureFile.h"
#include "ReportedFailures.h"
#include "app/UiText.h"
#include "platform/sys/Utf8Path.h"
#include "platform/sys/win32/UniqueHandle.h"
#include "platform/sys/win32/WideText.h"
#include "res/DialogTemplate.h"
#include "update/SampleImage.h"

namespace {

using platform::sys::PathFromUtf8;
using platform::sys::win32::UniqueHandle;
using platform::sys::win32::WideFromUtf8;

constexpr std::string_view TITLE = "Korvan Update v2.16";
// Slow enough for the progress bar to be seen moving.
constexpr std::string_view GAMEPAD_SETTINGS = "frame-ms=0.25,write-ms=0.2";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int Position(HWND bar)
{
    return static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
}

class UpdateDialogEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_program.empty()) << "KORVAN_UPDATE_EXE is not set";
        ASSERT_FALSE(m_screenshots.empty()) << "KORVAN_SCREENSHOT_DIR is not set";
        std::filesystem::create_directories(m_folder);
        WriteFile(m_folder / "sample.dat", update::MakeSampleImage({.imageBytes = 256 * 1024}));
        WriteFile(m_folder / "other-model.dat", update::MakeSampleImage({.pid = 0x1C42}));
        WriteFile(m_folder / "short.dat", std::vector<std::uint8_t>(10, 0x5A));
        StartUpdater();
    }

    void TearDown() override
    {
        if (!m_process.IsValid())
            return;
        if (m_dialog)
            ::PostMessageW(m_dialog, WM_CLOSE, 0, 0);
        ASSERT_EQ(::WaitForSingleObject(m_process.Get(), 30000), WAIT_OBJECT_0) << "korvan-update did not end";
        DWORD exitCode = 1;
        ::GetExitCodeProcess(m_process.Get(), &exitCode);
        EXPECT_EQ(exitCode, 0u);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    HWND Control(int controlId) const { return ::GetDlgItem(m_dialog, controlId); }

    // Has run-in-wine-desktop.sh take a screenshot of the desktop, waits
    // until it has, and reads it back: it must show the dialog, its texts in
    // its font, and, when one is in front of it, that box, its texts in
    // `boxFont` where that is known. A box that has just opened may not have
    // painted its controls yet: a picture that misses something is taken
    // again a few times before it counts.
    void Screenshot(const std::string& name, HWND boxInFront = nullptr,
                    const std::optional<LOGFONTW>& boxFont = std::nullopt)
    {
        SCOPED_TRACE("screenshot " + name);
        constexpr int ATTEMPTS = 5;
        std::string failures;
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            if (attempt > 0)
                ::Sleep(300);
            const std::filesystem::path shot = m_screenshots / PathFromUtf8(name + ".png");
            std::filesystem::remove(shot);
            std::ofstream(m_screenshots / PathFromUtf8(name + ".request")).put('\n');
            ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(shot); })) << "no screenshot";
            const auto picture = ReadPicture(shot);
            ASSERT_TRUE(picture) << "the screenshot cannot be read";
            failures = FailuresOf([&] {
                ExpectPictureShowsWindow(*picture, m_dialog, UpdateDialogFont());
                if (boxInFront)
                    ExpectPictureShowsWindow(*picture, boxInFront, boxFont);
            });
            if (failures.empty()) {
                m_checkedPicture = picture;
                return;
            }
        }
        ADD_FAILURE() << failures;
    }

    // Saves the dialog's window alone, cut from the last screenshot that
    // checked, as `name`: a picture for people to look at.
    void SaveDialogAlone(const std::string& name)
    {
        ASSERT_TRUE(m_checkedPicture) << "no screenshot checked to cut " << name << " from";
        RECT frame{};
        ASSERT_TRUE(::GetWindowRect(m_dialog, &frame));
        const Picture dialog =
            Cropped(*m_checkedPicture, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
        EXPECT_TRUE(WritePicture(dialog, m_screenshots / PathFromUtf8(name + ".png"))) << name << " was not written";
    }

    // The dialog ignores a press while an update is still ending.
    HWND PressUpdateUntilABoxShows() { return PressUntilABoxShows(m_dialog, res::IDC_USB_UPDATE); }

    void ChooseImage(const char* name)
    {
        const HWND chooser = PressUpdateUntilABoxShows();
        ASSERT_TRUE(IsFileDialog(chooser));
        ChooseFile(chooser, WideFromUtf8(name));
        ASSERT_TRUE(WaitUntil([chooser] { return !::IsWindow(chooser); }));
    }

    // The message box the dialog shows next: its text, checked for caption,
    // one OK button and no icon; dismissed after `whileShown`, which gets it.
    void ExpectMessageBox(const std::string& text, const std::function<void(HWND)>& whileShown)
    {
        const HWND box = WaitForWindow([this] { return FindOwnedDialog(m_dialog); });
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(IsFileDialog(box));
        EXPECT_EQ(TextOf(box), TITLE);
        const auto texts = StaticTexts(box);
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end());
        EXPECT_EQ(ButtonTexts(box).size(), 1u);
        EXPECT_FALSE(ShowsIcon(box));
        whileShown(box);
        PushButton(box, IDOK);
        ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
    }

    void ExpectStartState()
    {
        EXPECT_EQ(TextOf(m_dialog), TITLE);
        EXPECT_EQ(ClassOf(Control(res::IDC_PROGRESS)), "msctls_progress32");
        EXPECT_EQ(::SendMessageW(Control(res::IDC_PROGRESS), PBM_GETRANGE, TRUE, 0), 0);
        EXPECT_EQ(::SendMessageW(Control(res::IDC_PROGRESS), PBM_GETRANGE, FALSE, 0), 100);
        EXPECT_EQ(Position(Control(res::IDC_PROGRESS)), 0);
        EXPECT_EQ(TextOf(Control(res::IDC_USB_UPDATE)), "USB_Update");
        EXPECT_TRUE(::IsWindowEnabled(Control(res::IDC_USB_UPDATE)));
        EXPECT_EQ(TextOf(Control(res::IDC_RESULT_LABEL)), "Updated successful!");
        EXPECT_FALSE(::IsWindowVisible(Control(res::IDC_RESULT_LABEL)));
        EXPECT_TRUE(::IsWindowVisible(Control(res::IDC_HINT)));
    }

    HWND m_dialog = nullptr;

private:
    void StartUpdater()
    {
        std::wstring commandLine = L"\"" + WideFromUtf8(m_program) + L"\" --simulate=" + WideFromUtf8(GAMEPAD_SETTINGS);
        const std::wstring folder = m_folder.wstring();
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                     &startup, &started))
            << "cannot start " << m_program << ": error " << ::GetLastError();
        m_process = UniqueHandle(started.hProcess);
        const UniqueHandle thread(started.hThread);
        const DWORD processId = started.dwProcessId;
        m_dialog = WaitForWindow([processId] { return FindDialogWithControl(processId, res::IDC_USB_UPDATE); });
        ASSERT_NE(m_dialog, nullptr) << "korvan-update shows no dialog";
    }

    const std::string m_program = Environment("KORVAN_UPDATE_EXE");
    const std::filesystem::path m_screenshots = PathFromUtf8(Environment("KORVAN_SCREENSHOT_DIR"));
    const std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("korvan-update-e2e-" + std::to_string(::GetCurrentProcessId()));
    UniqueHandle m_process;
    std::optional<Picture> m_checkedPicture;
};

} // namespace

TEST_F(UpdateDialogEndToEndTest, StartsWithTheTitleTheControlsAndTheEnglishInstructions)
{
    ASSERT_NE(::GetUserDefaultUILanguage(), UI_LANG_ZH_CN);
    ExpectStartState();
    EXPECT_EQ(TextOf(Control(res::IDC_HINT)), ENGLISH_INSTRUCTIONS);
    Screenshot("start-en");
    SaveDialogAlone("dialog-windows-en");
}

TEST_F(UpdateDialogEndToEndTest, StartsWithTheTitleTheControlsAndTheChineseInstructions)
{
    ASSERT_EQ(::GetUserDefaultUILanguage(), UI_LANG_ZH_CN);
    ExpectStartState();
    EXPECT_EQ(TextOf(Control(res::IDC_HINT)), res::UpdateDialogTemplate().controls.back().text);
    Screenshot("start-zh");
    SaveDialogAlone("dialog-windows-zh");
}

TEST_F(UpdateDialogEndToEndTest, UpdatesTheGamepadWithTheChosenImage)
{
    Screenshot("update-1-start");
    ChooseImage("sample.dat");
    const HWND bar = Control(res::IDC_PROGRESS);
    ASSERT_TRUE(WaitUntil([bar] { return Position(bar) >= 30; }));
    EXPECT_FALSE(::IsWindowEnabled(Control(res::IDC_USB_UPDATE)));
    Screenshot("update-2-progress");
    ExpectMessageBox("Updated successful!", [&](HWND box) {
        EXPECT_EQ(Position(bar), 0);
        Screenshot("update-3-success", box, MessageBoxFont());
    });
    EXPECT_TRUE(WaitUntil([this] { return ::IsWindowVisible(Control(res::IDC_RESULT_LABEL)); }));
    Screenshot("update-4-result");
}

TEST_F(UpdateDialogEndToEndTest, KeepsTheSessionFromEndingOnlyWhileItUpdates)
{
    const auto sessionMayEnd = [this] { return ::SendMessageW(m_dialog, WM_QUERYENDSESSION, 0, 0) != FALSE; };
    EXPECT_TRUE(sessionMayEnd());
    ChooseImage("sample.dat");
    const HWND bar = Control(res::IDC_PROGRESS);
    ASSERT_TRUE(WaitUntil([bar] { return Position(bar) >= 30; }));
    EXPECT_FALSE(sessionMayEnd()) << "while writing";
    ExpectMessageBox("Updated successful!", [&](HWND) { EXPECT_FALSE(sessionMayEnd()) << "while its end shows"; });
    EXPECT_TRUE(WaitUntil(sessionMayEnd)) << "once the update has ended";
}

TEST_F(UpdateDialogEndToEndTest, RefusesAnImageForAnotherModelAndEnablesTheButtonAgain)
{
    ChooseImage("other-model.dat");
    // Nothing is shown: the next box after pressing the button again is the
    // open-file dialog, not a message.
    const HWND next = PressUpdateUntilABoxShows();
    EXPECT_TRUE(IsFileDialog(next));
    EXPECT_EQ(Position(Control(res::IDC_PROGRESS)), 0);
    EXPECT_FALSE(::IsWindowVisible(Control(res::IDC_RESULT_LABEL)));
    // The open-file dialog's font is its own: its texts are checked for ink.
    Screenshot("refused-other-model", next);
    PushButton(next, IDCANCEL);
    EXPECT_TRUE(WaitUntil([next] { return !::IsWindow(next); }));
}

TEST_F(UpdateDialogEndToEndTest, SaysTheFileDoesNotMatchForAFileShorterThanAHeader)
{
    ChooseImage("short.dat");
    ExpectMessageBox(std::string(FILE_MISMATCH_MESSAGE),
                     [&](HWND box) { Screenshot("short-file", box, MessageBoxFont()); });
    EXPECT_TRUE(::IsWindowEnabled(Control(res::IDC_USB_UPDATE)));
    EXPECT_EQ(Position(Control(res::IDC_PROGRESS)), 0);
}
