#include "DialogProbe.h"

#include <QVariant>

#include "res/DialogTemplate.h"

QDialog* FindUpdateDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && ControlWidget(*dialog, res::IDC_PROGRESS))
            return dialog;
    }
    return nullptr;
}

QWidget* ControlWidget(const QWidget& dialog, int controlId)
{
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        const QVariant id = child->property("controlId");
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
