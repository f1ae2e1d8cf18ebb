// The message box and the open-file dialog, answered as a user would.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <windows.h>

#include <dlgs.h>

#include "Win32TestApplication.h"
#include "platform/sys/Utf8Path.h"
#include "platform/sys/win32/WideText.h"

namespace {

using platform::sys::PathFromUtf8;
using platform::sys::Utf8FromPath;

// ShowMessageBox and ChooseFileToOpen hold the dialog's thread until their box is answered, so
// each test gives the call to that thread and lets the user's thread find the box, look at it and
// dismiss it. What the call returned is checked once ActWhileUserAnswers is back.
class Win32DialogBoxesTest : public Win32TestApplication {
protected:
    // Runs `act` on the shown dialog's thread, while `user` answers from its
    // own thread.
    void ActWhileUserAnswers(const std::function<void(platform::ui::DialogWindow&)>& act,
                             const std::function<void(HWND)>& user)
    {
        ScriptedHandlers handlers;
        handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
            // Posted, not called here: `act` blocks in a modal box, and the handler has to return
            // first for the dialog to finish opening. `act` is captured by reference, which holds
            // because it outlives RunWithUser.
            window.PostToDialogThread([&] { act(window); });
        };
        RunWithUser(handlers, user);
    }
};

// A folder with a Chinese name holding one image, removed at the end.
class ImageFolder {
public:
    // The process id keeps two test runs at the same time out of each other's folder.
    ImageFolder()
        : m_folder(std::filesystem::temp_directory_path() /
                   PathFromUtf8("固件目录-" + std::to_string(::GetCurrentProcessId())))
    {
        std::filesystem::create_directories(m_folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a dialog lists the folder.
        std::ofstream(m_folder / PathFromUtf8("固件.dat"), std::ios::binary) << "image";
    }
    ~ImageFolder()
    {
        // With an error code remove_all does not throw for a file that cannot be deleted; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // The destructor deletes the folder, so a copy going away would take it from the one still in
    // use.
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;

    std::string Folder() const { return Utf8FromPath(m_folder); }
    std::string Image() const { return Utf8FromPath(m_folder / PathFromUtf8("固件.dat")); }

private:
    std::filesystem::path m_folder;
};

const platform::ui::FileFilter FIRMWARE_FILTER{"固件 (*.dat)", "*.dat"};

} // namespace

TEST_F(Win32DialogBoxesTest, AMessageBoxOnTheDialogShowsCaptionTextOneOkButtonAndNoIcon)
{
    // Atomic because the dialog's thread sets it while the user's thread polls it.
    std::atomic<bool> returned = false;
    ActWhileUserAnswers(
        [&](platform::ui::DialogWindow& window) {
            window.ShowMessageBox("文件不匹配", "Korvan Update v2.16");
            returned = true;
        },
        [&](HWND dialog) {
            const HWND box = WaitForWindow([dialog] { return FindOwnedDialog(dialog); });
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(TextOf(box), "Korvan Update v2.16");
            const auto texts = StaticTexts(box);
            EXPECT_NE(std::find(texts.begin(), texts.end(), "文件不匹配"), texts.end());
            EXPECT_EQ(ButtonTexts(box), std::vector<std::string>{"OK"});
            EXPECT_FALSE(ShowsIcon(box));
            EXPECT_FALSE(::IsWindowEnabled(dialog)); // modal
            // Still false with the box open: ShowMessageBox returns only after the answer.
            EXPECT_FALSE(returned);
            PushButton(box, IDOK);
            // The call returns on the other thread some time after the button is pushed, hence the
            // wait.
            EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
        });
    EXPECT_TRUE(returned);
}

TEST_F(Win32DialogBoxesTest, TheFileDialogOpensInTheFolderWithTheFilterAndGivesTheChosenPathAsUtf8)
{
    const ImageFolder images;
    // Needs no lock: the dialog runs on the test's own thread, which writes it and reads it after
    // the run. The user's thread must not touch it.
    std::optional<std::string> chosen;
    ActWhileUserAnswers(
        [&](platform::ui::DialogWindow& window) { chosen = window.ChooseFileToOpen(FIRMWARE_FILTER, images.Folder()); },
        [&](HWND dialog) {
            const HWND chooser = WaitForWindow([dialog] { return FindOwnedDialog(dialog); });
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(ShownFileType(chooser), "固件 (*.dat)");
            // cmb2 is the combo box that names the folder being looked in; it shows the last part
            // of the path only.
            EXPECT_EQ(TextOf(::GetDlgItem(chooser, cmb2)), "固件目录-" + std::to_string(::GetCurrentProcessId()));
            // Only the bare name is typed, so the full path expected below has to get its folder
            // from the dialog.
            ChooseFile(chooser, L"固件.dat");
            EXPECT_TRUE(WaitUntil([&] { return FindOwnedDialog(dialog) == nullptr; }));
        });
    EXPECT_EQ(chosen, images.Image());
}

TEST_F(Win32DialogBoxesTest, CancellingTheFileDialogGivesNothing)
{
    const ImageFolder images;
    // Starts with a value, so that the empty result at the end can only come from the cancelled
    // call.
    std::optional<std::string> chosen = "not asked";
    ActWhileUserAnswers(
        [&](platform::ui::DialogWindow& window) { chosen = window.ChooseFileToOpen(FIRMWARE_FILTER, images.Folder()); },
        [&](HWND dialog) {
            const HWND chooser = WaitForWindow([dialog] { return FindOwnedDialog(dialog); });
            ASSERT_NE(chooser, nullptr);
            PushButton(chooser, IDCANCEL);
            EXPECT_TRUE(WaitUntil([&] { return FindOwnedDialog(dialog) == nullptr; }));
        });
    EXPECT_EQ(chosen, std::nullopt);
}
