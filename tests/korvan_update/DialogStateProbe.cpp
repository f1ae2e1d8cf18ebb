// Linked into a test copy of korvan-update, never into the shipped program:
// once the Qt application exists, it watches the dialog as assistive
// technology sees it (the window's accessible name, the push button's state)
// and writes each new state as one line to standard output. Once it has
// written KORVAN_PROBE_STATES states, it closes the dialog as its close box
// does. With KORVAN_PROBE_UPDATE_WITH=FILE it instead presses the button once
// it is enabled, chooses FILE in the file chooser, writes "writing" once the
// progress bar has moved and leaves the rest to whoever watches it.

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <utility>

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

// Presses the dialog's button, chooses the file, and tells when writing has
// begun.
class UpdateDriver final : public QObject {
public:
    explicit UpdateDriver(QString image) : QObject(qApp), m_image(std::move(image))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { Look(); });
        m_poll.start(10);
    }

private:
    void Look()
    {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            chooser->selectFile(m_image);
            QMetaObject::invokeMethod(chooser, "accept"); // a slot, though not a public function
            return;
        }
        QDialog* dialog = ShownDialog();
        if (!dialog)
            return;
        auto* button = dialog->findChild<QPushButton*>();
        if (!m_pressed && button && button->isEnabled()) {
            m_pressed = true;
            // Later: the click opens the chooser and waits in it.
            QTimer::singleShot(0, button, &QPushButton::click);
            return;
        }
        auto* bar = dialog->findChild<QProgressBar*>();
        if (m_pressed && bar && bar->value() > bar->minimum()) {
            m_poll.stop();
            std::printf("writing\n");
            std::fflush(stdout);
        }
    }

    QTimer m_poll;
    const QString m_image;
    bool m_pressed = false;
};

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
    if (qEnvironmentVariableIsSet("KORVAN_PROBE_UPDATE_WITH"))
        new UpdateDriver(qEnvironmentVariable("KORVAN_PROBE_UPDATE_WITH"));
    else
        new Probe(qEnvironmentVariableIntValue("KORVAN_PROBE_STATES"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
