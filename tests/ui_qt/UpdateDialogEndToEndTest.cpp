// The updater's own dialog logic on the Qt dialog, with the emulated gamepad
// on an emulated bus, driven as a user would: look, click, choose a file,
// read and dismiss the message box, close.

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>

#include "DialogProbe.h"
#include "DialogStateReset.h"
#include "QtTestApplication.h"
#include "Screenshot.h"
#include "TempFile.h"
#include "app/CUpdateDlg.h"
#include "app/UiText.h"
#include "emulator/PlugGamepad.h"
#include "platform/ui/qt/DisplayText.h"
#include "update/SampleImage.h"

namespace {

using platform::ui::qt::DisplayText;

const QString TITLE = QStringLiteral("Korvan Update v2.16");
// The bar position the progress picture and the close attempt wait for.
constexpr int PART_WAY = 50;

QMessageBox* ActiveMessageBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

std::string TemplateText(int controlId)
{
    const auto& controls = res::UpdateDialogTemplate().controls;
    const auto control =
        std::find_if(controls.begin(), controls.end(),
                     [controlId](const platform::ui::ControlTemplate& c) { return c.id == controlId; });
    return control == controls.end() ? std::string() : std::string(control->text);
}

// Runs `act` the first time the bar reaches PART_WAY. The worker waits on the
// dialog's thread while the bar takes a position, so the update is running.
void OnceBarPartWay(QProgressBar& bar, std::function<void()> act)
{
    auto acted = std::make_shared<bool>(false);
    QObject::connect(&bar, &QProgressBar::valueChanged, &bar, [&bar, acted, act = std::move(act)](int value) {
        if (*acted || value < PART_WAY || value == bar.maximum())
            return;
        *acted = true;
        act();
    });
}

class UpdateDialogEndToEndTest : public QtTestApplication {
protected:
    UpdateDialogEndToEndTest() { ResetDialogState(); }

    std::shared_ptr<emulator::GamepadEmulator> PlugGamepad()
    {
        auto gamepad = emulator::PlugGamepad(m_backend, emulator::EmulatorSettings{});
        // Its arrival is announced before the dialog listens.
        m_backend.WaitForDeliveries();
        return gamepad;
    }

    // Runs the dialog until it closes; `user` acts once it shows.
    void RunDialog(std::function<void()> user)
    {
        AfterShown(std::move(user));
        RunUpdateDialog(m_dialog);
    }

    // The shown dialog and its controls, found wherever a step runs.
    static QDialog& Dialog() { return *FindUpdateDialog(); }
    static QPushButton& Button() { return *Control<QPushButton>(Dialog(), res::IDC_USB_UPDATE); }
    static QProgressBar& Bar() { return *Control<QProgressBar>(Dialog(), res::IDC_PROGRESS); }
    static QLabel& ResultLabel() { return *Control<QLabel>(Dialog(), res::IDC_RESULT_LABEL); }
    static QLabel& Hint() { return *Control<QLabel>(Dialog(), res::IDC_HINT); }

    // Clicks the update button and chooses `image` in the file dialog, which
    // starts the update.
    static void StartUpdate(const TempFile& image)
    {
        const QString path = QString::fromStdString(image.Path().string());
        WhenModalShows<QFileDialog>([path](QFileDialog& chooser) { ChooseFile(chooser, path); });
        QTest::mouseClick(&Button(), Qt::LeftButton);
    }

    // Once the update's message box shows, `check` looks at it and OK
    // dismisses it; `afterwards` runs once the worker has ended.
    void WhenUpdateEnds(std::function<void(QMessageBox&)> check, std::function<void()> afterwards)
    {
        WhenTrue([] { return ActiveMessageBox() != nullptr; },
                 [this, check = std::move(check), afterwards = std::move(afterwards)] {
                     QMessageBox& box = *ActiveMessageBox();
                     check(box);
                     box.button(QMessageBox::Ok)->click();
                     WhenTrue([this] { return !m_dialog.IsWorkerRunning(); }, afterwards);
                 });
    }

    std::uint16_t m_language = 0x0409;
    platform::hid::emulated::EmulatedHidBackend m_backend;
    platform::sys::SilentDebugOutput m_debugOutput;
    // The pause at the update's end is not slept.
    CUpdateDlg m_dialog{UpdateDialogServices{m_backend, m_debugOutput, [this] { return m_language; },
                                             [](std::chrono::milliseconds) {}}};
};

} // namespace

TEST_F(UpdateDialogEndToEndTest, WithoutTheGamepadTheButtonIsDisabledAndNoResultShows)
{
    bool saved = false;
    RunDialog([&] {
        EXPECT_EQ(Dialog().windowTitle(), TITLE);
        EXPECT_FALSE(Button().isEnabled());
        EXPECT_TRUE(ResultLabel().isHidden());
        EXPECT_EQ(Hint().text(), DisplayText(std::string(ENGLISH_INSTRUCTIONS)));
        EXPECT_EQ(Bar().minimum(), 0);
        EXPECT_EQ(Bar().value(), 0);
        saved = SaveScreenshot(Dialog(), QStringLiteral("korvan-update-startup-absent.png"));
        Dialog().close();
    });
    EXPECT_TRUE(saved);
}

TEST_F(UpdateDialogEndToEndTest, AnUpdateInEnglishFillsTheBarThenShowsTheMessageThenTheLabel)
{
    const auto gamepad = PlugGamepad();
    const auto bytes = update::MakeSampleImage({.imageBytes = 64 * 1024});
    const TempFile image(bytes);
    bool progressSaved = false;
    bool successSaved = false;
    RunDialog([&] {
        EXPECT_TRUE(Button().isEnabled());
        OnceBarPartWay(Bar(), [&] {
            EXPECT_FALSE(Button().isEnabled()) << "no second update while one runs";
            progressSaved = SaveScreenshot(Dialog(), QStringLiteral("korvan-update-progress-en.png"));
        });
        StartUpdate(image);
        WhenUpdateEnds(
            [](QMessageBox& box) {
                EXPECT_EQ(box.text(), QStringLiteral("Updated successful!"));
                EXPECT_EQ(box.windowTitle(), TITLE);
                EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
                EXPECT_TRUE(ResultLabel().isHidden()) << "the label waits for the box to go";
                EXPECT_EQ(Bar().value(), 0);
            },
            [&] {
                EXPECT_TRUE(ResultLabel().isVisible());
                EXPECT_EQ(ResultLabel().text(), QStringLiteral("Updated successful!"));
                EXPECT_EQ(Bar().value(), 0);
                successSaved = SaveScreenshot(Dialog(), QStringLiteral("korvan-update-success-en.png"));
                Dialog().close();
            });
    });
    EXPECT_TRUE(progressSaved);
    EXPECT_TRUE(successSaved);
    const auto flash = gamepad->ReadFlash(0, static_cast<std::uint32_t>(bytes.size() - update::FIRMWARE_HEADER_SIZE));
    EXPECT_TRUE(std::equal(flash.begin(), flash.end(), bytes.begin() + update::FIRMWARE_HEADER_SIZE));
}

TEST_F(UpdateDialogEndToEndTest, ClosingIsRefusedWhileTheUpdateRunsAndWorksAfterIt)
{
    PlugGamepad();
    const TempFile image(update::MakeSampleImage({.imageBytes = 64 * 1024}));
    bool tried = false;
    bool openWhileUpdating = false;
    bool closedAfterUpdate = false;
    RunDialog([&] {
        OnceBarPartWay(Bar(), [&] {
            tried = true;
            Dialog().close(); // the close box
            openWhileUpdating = Dialog().isVisible();
        });
        StartUpdate(image);
        WhenUpdateEnds([](QMessageBox&) {},
                       [&] {
                           QDialog& dialog = Dialog();
                           dialog.close();
                           closedAfterUpdate = !dialog.isVisible();
                       });
    });
    EXPECT_TRUE(tried);
    EXPECT_TRUE(openWhileUpdating);
    EXPECT_TRUE(closedAfterUpdate);
}

TEST_F(UpdateDialogEndToEndTest, InChineseTheTemplatesHintShowsAndTheFileDialogOffersTheChineseFileType)
{
    m_language = UI_LANG_ZH_CN;
    PlugGamepad();
    bool saved = false;
    QString fileType;
    RunDialog([&] {
        EXPECT_EQ(Dialog().windowTitle(), TITLE);
        EXPECT_EQ(Hint().text(), DisplayText(TemplateText(res::IDC_HINT)));
        saved = SaveScreenshot(Dialog(), QStringLiteral("korvan-update-zh.png"));
        WhenModalShows<QFileDialog>([&](QFileDialog& chooser) {
            fileType = ShownFileType(chooser);
            chooser.reject();
        });
        QTest::mouseClick(&Button(), Qt::LeftButton);
        Dialog().close();
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(fileType, QStringLiteral("文件类型中显示的内容(*.dat)"));
}
