// Linked into a test copy of korvan-update, never into the shipped program:
// once the Qt application exists, it watches the dialog as assistive
// technology sees it (the window's accessible name, the push button's state)
// and writes each new state as one line to standard output. Once it has
// written KORVAN_PROBE_STATES states, it closes the dialog as its close box
// does.

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The push button among the window's accessible children, or null.
QAccessibleInterface* PushButtonOf(QAccessibleInterface& window)
{
    for (int i = 0; i < window.childCount(); ++i) {
        QAccessibleInterface* child = window.child(i);
        if (child && child->role() == QAccessible::Button)
            return child;
    }
    return nullptr;
}

// The shown dialog with a push button, or null.
QDialog* ShownDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        QAccessibleInterface* accessible = dialog ? QAccessible::queryAccessibleInterface(dialog) : nullptr;
        if (dialog && dialog->isVisible() && accessible && PushButtonOf(*accessible))
            return dialog;
    }
    return nullptr;
}

QString StateOf(QDialog& dialog)
{
    QAccessibleInterface& window = *QAccessible::queryAccessibleInterface(&dialog);
    QAccessibleInterface& button = *PushButtonOf(window);
    return window.text(QAccessible::Name) + QStringLiteral(" | ") + button.text(QAccessible::Name) +
           (button.state().disabled ? QStringLiteral(" disabled") : QStringLiteral(" enabled"));
}

class Probe final : public QObject {
public:
    explicit Probe(int statesToWrite) : QObject(qApp), m_statesLeft(statesToWrite)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { Look(); });
        m_poll.start(10);
    }

private:
    void Look()
    {
        QDialog* dialog = ShownDialog();
        if (!dialog)
            return;
        const QString state = StateOf(*dialog);
        if (state == m_lastState)
            return;
        m_lastState = state;
        std::printf("%s\n", state.toUtf8().constData());
        std::fflush(stdout);
        if (--m_statesLeft == 0) {
            m_poll.stop();
            dialog->close();
        }
    }

    QTimer m_poll;
    QString m_lastState;
    int m_statesLeft;
};

void StartProbe()
{
    new Probe(qEnvironmentVariableIntValue("KORVAN_PROBE_STATES"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
