// Pictures of the dialog for people to look at: in Chinese as the template
// has it, in English as the app shows it elsewhere, and after an update.
// Saved to the build tree's screenshots folder.

#include <string>

#include "QtTestApplication.h"
#include "Screenshot.h"
#include "app/UiText.h"
#include "res/StringTable.h"

namespace {

class ScreenshotsTest : public QtTestApplication {
protected:
    void SaveShownDialog(const QString& name, const std::function<void(platform::ui::DialogWindow&)>& init)
    {
        bool saved = false;
        CheckShownDialog([&](QDialog& dialog) { saved = SaveScreenshot(dialog, name); }, init);
        EXPECT_TRUE(saved) << name.toStdString();
    }
};

std::string Text(int id)
{
    return std::string(res::LoadStringResource(id).value_or(""));
}

} // namespace

TEST_F(ScreenshotsTest, Chinese)
{
    SaveShownDialog("update-dialog-zh.png", [](platform::ui::DialogWindow& window) {
        window.Self().SetText(Text(res::CHINESE_TEXT_BASE + TEXT_WINDOW_TITLE));
    });
}

TEST_F(ScreenshotsTest, English)
{
    SaveShownDialog("update-dialog-en.png", [](platform::ui::DialogWindow& window) {
        window.Self().SetText(Text(res::ENGLISH_TEXT_BASE + TEXT_WINDOW_TITLE));
        window.Item(res::IDC_HINT).SetText(std::string(ENGLISH_INSTRUCTIONS));
        window.ProgressItem(res::IDC_PROGRESS).SetPos(40);
    });
}

TEST_F(ScreenshotsTest, Updated)
{
    SaveShownDialog("update-dialog-updated.png", [](platform::ui::DialogWindow& window) {
        window.ProgressItem(res::IDC_PROGRESS).SetPos(100);
        window.Item(res::IDC_RESULT_LABEL).ShowWindow(true);
        window.Item(res::IDC_USB_UPDATE).EnableWindow(false);
    });
}
