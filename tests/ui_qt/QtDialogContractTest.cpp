// The dialog contract over the Qt backend: the user's script runs on the
// dialog's thread once it shows, and Qt's test events stand in for input.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "DialogContract.h"
#include "DialogProbe.h"
#include "QtTestApplication.h"

namespace {

// Lets the shared dialog contract tests run against the Qt dialog. QtDialogDriver wraps a test's
// handlers so that its script starts once the dialog shows, and closes the dialog when the script
// ends. The script acts through QtDialogUser, which turns clicks, keys and questions about the
// screen into calls on the widgets, found by control id. All of it runs on the dialog's thread.
class QtDialogUser final : public DialogUser {
public:
    explicit QtDialogUser(QDialog& dialog) : m_dialog(dialog) {}

    void Click(int controlId) override { QTest::mouseClick(&Widget(controlId), Qt::LeftButton); }
    void Focus(int controlId) override { Widget(controlId).setFocus(Qt::TabFocusReason); }
    void Press(Key key) override
    {
        // Keys go to the focused control. With no focus, or with the focus on a disabled control,
        // the dialog gets them itself, so Enter and Escape still reach its own key handling.
        QWidget* focus = m_dialog.focusWidget();
        QTest::keyClick(focus && focus->isEnabled() ? focus : &m_dialog, QtKey(key));
    }
    void PressCloseBox() override { m_dialog.close(); }
    // qWaitFor keeps processing events while it polls, for up to 30 seconds. A plain sleep would
    // block the very thread that has to make the condition true.
    bool WaitUntil(const std::function<bool()>& holds) override { return QTest::qWaitFor(holds, 30000); }

    bool DialogShows() override { return m_dialog.isVisible(); }
    std::string Title() override { return m_dialog.windowTitle().toStdString(); }
    bool Shows(int controlId) override { return Widget(controlId).isVisible(); }
    bool Enabled(int controlId) override { return Widget(controlId).isEnabled(); }
    std::string ShownText(int controlId) override
    {
        if (auto* label = qobject_cast<QLabel*>(&Widget(controlId)))
            return label->text().toStdString();
        if (auto* button = qobject_cast<QPushButton*>(&Widget(controlId)))
            return button->text().toStdString();
        // ADD_FAILURE records the failure but does not leave the function, so a value must still
        // be returned.
        ADD_FAILURE() << "control " << controlId << " shows no text";
        return {};
    }
    Bar ShownBar(int controlId) override
    {
        auto* bar = qobject_cast<QProgressBar*>(&Widget(controlId));
        if (!bar) {
            ADD_FAILURE() << "control " << controlId << " is no progress bar";
            return {};
        }
        return {bar->minimum(), bar->maximum(), bar->value()};
    }

private:
    static Qt::Key QtKey(Key key)
    {
        switch (key) {
        case Key::Enter:
            return Qt::Key_Return;
        case Key::Space:
            return Qt::Key_Space;
        case Key::Escape:
            return Qt::Key_Escape;
        }
        return Qt::Key_unknown;
    }
    QWidget& Widget(int controlId)
    {
        if (QWidget* widget = ControlWidget(m_dialog, controlId))
            return *widget;
        ADD_FAILURE() << "the dialog has no control " << controlId;
        // The dialog stands in for the missing control, so that the reference is valid and the
        // script can go on after the recorded failure.
        return m_dialog;
    }

    QDialog& m_dialog;
};

class QtDialogDriver : public QtTestApplication {
public:
    void RunWithDialogUser(ScriptedHandlers& handlers, const std::function<void(DialogUser&)>& script)
    {
        // Copied before the handler is replaced: calling handlers.onInitDialog from inside the new
        // one would call itself without end.
        const auto init = handlers.onInitDialog;
        handlers.onInitDialog = [&, init](platform::ui::DialogWindow& window) {
            // The test may have set no handler, and calling an empty std::function throws.
            if (init)
                init(window);
            AfterShown([&] {
                if (QDialog* dialog = FindUpdateDialog()) {
                    QtDialogUser user(*dialog);
                    script(user);
                } else {
                    ADD_FAILURE() << "the dialog does not show";
                }
                // Outside the if, so that the dialog also closes when it was not found; otherwise
                // RunUpdateDialog would keep waiting.
                CloseUpdateDialog();
            });
        };
        RunUpdateDialog(handlers);
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogContract, QtDialogDriver);
