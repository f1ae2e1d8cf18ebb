/*
 * Drives the update dialog from inside its event loop: while a modal dialog runs, a test acts
 * through timers it queued beforehand. The dialog is looked up afresh whenever it is needed, so no
 * pointer to a closed one is kept. The file dialog helpers find Qt's own widgets by object name,
 * which a native file dialog would not have.
 */
#include "DialogProbe.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVariant>

#include "res/DialogTemplate.h"

QDialog* FindUpdateDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // Message boxes and file dialogs are QDialogs too; the progress control tells the update
        // dialog apart.
        if (dialog && ControlWidget(*dialog, res::IDC_PROGRESS))
            return dialog;
    }
    return nullptr;
}

QWidget* ControlWidget(const QWidget& dialog, int controlId)
{
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        const QVariant id = child->property("controlId");
        // An unset property would convert to 0, so without the validity check any plain child
        // would match id 0.
        if (id.isValid() && id.toInt() == controlId)
            return child;
    }
    return nullptr;
}

void AfterShown(std::function<void()> step)
{
    QTimer::singleShot(0, qApp, std::move(step));
}

void CloseUpdateDialog()
{
    if (QDialog* dialog = FindUpdateDialog())
        dialog->close();
}

void WhenTrue(std::function<bool()> holds, std::function<void()> step, std::chrono::milliseconds limit)
{
    auto* poll = new QTimer(qApp);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, holds = std::move(holds), step = std::move(step)] {
        const bool held = holds();
        if (!held && std::chrono::steady_clock::now() < deadline)
            return;
        // Stopped before the step runs, since a step may open a modal loop in which the timer
        // would fire again. deleteLater keeps the timer, and the lambda it owns, alive until this
        // call is over.
        poll->stop();
        poll->deleteLater();
        if (held) {
            step();
            return;
        }
        ADD_FAILURE() << "the awaited state did not come";
        QDialog* dialog = FindUpdateDialog();
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != dialog)
            modal->close();
        if (dialog)
            dialog->done(QDialog::Rejected);
    });
    poll->start(1);
}

void ChooseFile(QFileDialog& chooser, const QString& path)
{
    chooser.selectFile(path);
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons) {
        ADD_FAILURE() << "the open-file dialog has no buttons";
        chooser.reject();
        return;
    }
    buttons->button(QDialogButtonBox::Open)->click();
}

QString ShownFileType(const QFileDialog& chooser)
{
    auto* types = chooser.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    EXPECT_NE(types, nullptr);
    return types ? types->currentText() : QString();
}
