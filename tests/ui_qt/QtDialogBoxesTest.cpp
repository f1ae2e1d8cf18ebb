// The message box and the open-file dialog, driven as a user would.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "DialogProbe.h"
#include "QtTestApplication.h"

namespace {

// Opens the message box and the file dialog from a running update dialog and answers them from
// code. WithShownDialog waits until the dialog shows, runs the test's action on its thread and
// then closes it, which lets RunUpdateDialog return. Both boxes block their caller, so each test
// registers its answer with WhenModalShows before it opens the box.
class QtDialogBoxesTest : public QtTestApplication {
protected:
    // Runs `act` on the shown dialog's thread with its window, then closes it.
    void WithShownDialog(const std::function<void(platform::ui::DialogWindow&)>& act)
    {
        ScriptedHandlers handlers;
        handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
            // Deferred because the boxes need a dialog on screen to stand on. The references
            // captured here stay valid, as RunUpdateDialog returns only after the dialog has
            // closed.
            AfterShown([&] {
                act(window);
                CloseUpdateDialog();
            });
        };
        RunUpdateDialog(handlers);
    }
};

const platform::ui::FileFilter FIRMWARE_FILTER{"固件 (*.dat)", "*.dat"};

// Makes an empty file; the QFile closes it on leaving the function. A failed ASSERT_TRUE ends only
// this helper, not the test that called it.
void CreateFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST_F(QtDialogBoxesTest, MessageBoxShowsTextCaptionAndOneOkButtonOnTheDialog)
{
    bool returned = false;
    WithShownDialog([&](platform::ui::DialogWindow& window) {
        // Looked up before the box opens, so that the box's parent can be compared with it.
        QDialog* dialog = FindUpdateDialog();
        WhenModalShows<QMessageBox>([dialog](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("文件不匹配"));
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Korvan Update v2.16"));
            EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.parentWidget(), dialog);
            EXPECT_TRUE(box.isModal());
            // Ends the box's own event loop; without the click ShowMessageBox below would not
            // return.
            box.button(QMessageBox::Ok)->click();
        });
        window.ShowMessageBox("文件不匹配", "Korvan Update v2.16");
        // Reached only once ShowMessageBox has come back, so it shows that the click dismissed the
        // box.
        returned = true;
    });
    EXPECT_TRUE(returned);
}

TEST_F(QtDialogBoxesTest, ChooseFileToOpenStartsInTheFolderWithTheFilterAndGivesThePath)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CreateFile(folder.filePath("image.dat"));
    CreateFile(folder.filePath("notes.txt"));
    std::optional<std::string> chosen;
    WithShownDialog([&](platform::ui::DialogWindow& window) {
        WhenModalShows<QFileDialog>([&](QFileDialog& chooser) {
            // Both sides go through absolutePath, so that two spellings of the same folder compare
            // equal.
            EXPECT_EQ(chooser.directory().absolutePath(), QDir(folder.path()).absolutePath());
            EXPECT_EQ(chooser.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(chooser.fileMode(), QFileDialog::AnyFile)
                << "a typed name needs no file: its open fails silently";
            // The pattern is added in parentheses after the filter's text, even though the text
            // already ends in the same ones. Qt takes the pattern from the last pair and hides
            // only that pair in the list.
            EXPECT_EQ(chooser.nameFilters(), QStringList{QStringLiteral("固件 (*.dat) (*.dat)")});
            // The list of file types shows the filter's text alone.
            EXPECT_EQ(ShownFileType(chooser), QStringLiteral("固件 (*.dat)"));
            ChooseFile(chooser, folder.filePath("image.dat"));
        });
        chosen = window.ChooseFileToOpen(FIRMWARE_FILTER, folder.path().toStdString());
    });
    // Stops here if nothing was chosen, since reading an empty optional below would be undefined.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QString::fromStdString(*chosen), QDir(folder.path()).absoluteFilePath("image.dat"));
}

TEST_F(QtDialogBoxesTest, ChooseFileToOpenGivesNothingWhenCancelled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Starts with a value, so that the empty result at the end must come from ChooseFileToOpen and
    // not from the initial state.
    std::optional<std::string> chosen = "not asked";
    WithShownDialog([&](platform::ui::DialogWindow& window) {
        WhenModalShows<QFileDialog>([](QFileDialog& chooser) { chooser.reject(); });
        chosen = window.ChooseFileToOpen(FIRMWARE_FILTER, folder.path().toStdString());
    });
    EXPECT_FALSE(chosen.has_value());
}
