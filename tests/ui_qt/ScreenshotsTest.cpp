// Pictures of the dialog for people to look at: in Chinese as the template
// has it, in English as the app shows it elsewhere, and after an update.
// Each is checked for the dialog's size and the controls' texts, then saved
// to the build tree's screenshots folder. Pictures with a fault fail the check.

#include <QFontDatabase>
#include <QLabel>
#include <string>

#include "QtTestApplication.h"
#include "ReportedFailures.h"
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

// How the check names a control it finds at fault.
std::string ControlFailure(int controlId, const char* what)
{
    return "control " + std::to_string(controlId) + ": " + what;
}

// A scalable family for no Simplified Chinese: the instructions' characters
// are missing from it.
QString FamilyWithoutChinese()
{
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (QFontDatabase::isScalable(family) &&
            !QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
            return family;
    }
    return {};
}

std::string FailuresOfShownPicture(QDialog& dialog)
{
    return FailuresOf([&] { ExpectPictureShowsDialog(dialog.grab().toImage(), dialog); });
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

TEST_F(ScreenshotsTest, APictureWithoutTheTextsOrOfAnotherSizeFailsTheCheck)
{
    CheckShownDialog([](QDialog& dialog) {
        const QImage shown = dialog.grab().toImage();
        EXPECT_EQ(FailuresOf([&] { ExpectPictureShowsDialog(shown, dialog); }), "");

        QImage blank = shown;
        blank.fill(dialog.palette().color(QPalette::Window));
        const std::string blankFailures = FailuresOf([&] { ExpectPictureShowsDialog(blank, dialog); });
        EXPECT_NE(blankFailures.find(ControlFailure(res::IDC_HINT, "no text drawn")), std::string::npos);
        EXPECT_NE(blankFailures.find(ControlFailure(res::IDC_USB_UPDATE, "no text drawn")), std::string::npos);

        QImage inked = shown;
        inked.fill(Qt::black);
        const std::string inkedFailures = FailuresOf([&] { ExpectPictureShowsDialog(inked, dialog); });
        EXPECT_NE(inkedFailures.find(ControlFailure(res::IDC_HINT, "filled, not written")), std::string::npos);

        const QImage half = shown.copy(0, 0, shown.width() / 2, shown.height());
        EXPECT_NE(FailuresOf([&] { ExpectPictureShowsDialog(half, dialog); }).find("deviceIndependentSize"),
                  std::string::npos);
    });
}

TEST_F(ScreenshotsTest, APictureOfTheInstructionsInAFontWithoutTheirCharactersFailsTheCheck)
{
    const QString latin = FamilyWithoutChinese();
    ASSERT_FALSE(latin.isEmpty()) << "no font family without Chinese is installed";
    CheckShownDialog([&](QDialog& dialog) {
        auto* hint = Control<QLabel>(dialog, res::IDC_HINT);
        ASSERT_NE(hint, nullptr);
        QFont font(latin, dialog.font().pointSize());
        // Its own glyphs only: no other family stands in for the missing ones.
        font.setStyleStrategy(QFont::NoFontMerging);
        hint->setFont(font);
        const std::string failures = FailuresOfShownPicture(dialog);
        EXPECT_NE(failures.find(ControlFailure(res::IDC_HINT, "its font has no glyph for")), std::string::npos)
            << failures;
    });
}

TEST_F(ScreenshotsTest, APictureOfTheInstructionsCutOffByTheirControlFailsTheCheck)
{
    CheckShownDialog([](QDialog& dialog) {
        auto* hint = Control<QLabel>(dialog, res::IDC_HINT);
        ASSERT_NE(hint, nullptr);
        // A third of its height: two of its lines at most.
        hint->resize(hint->width(), hint->height() / 3);
        const std::string failures = FailuresOfShownPicture(dialog);
        EXPECT_NE(failures.find(ControlFailure(res::IDC_HINT, "clipped")), std::string::npos) << failures;
    });
}
