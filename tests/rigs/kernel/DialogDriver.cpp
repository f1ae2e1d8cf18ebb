// Linked into a test copy of korvan-update for the kernel machine, never into
// the shipped program: it watches the dialog as assistive technology sees it
// and drives it as a person would, through a pipe.
// Standard output, one line each:
//   TITLE | BUTTON enabled|disabled[ | SHOWN-TEXT]...  a new dialog state;
//                          SHOWN-TEXT: each shown one-line static text
//   message: TEXT          a message box, which it then accepts
// Standard input, one command a line:
//   press                  presses the button; the file chooser it opens
//                          then gets $KORVAN_DRIVE_IMAGE
//   close                  closes the dialog as its close box does

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

QAccessibleInterface* ChildOfRole(QAccessibleInterface& window, QAccessible::Role role)
{
    for (int i = 0; i < window.childCount(); ++i) {
        QAccessibleInterface* child = window.child(i);
        if (child && child->role() == role)
            return child;
    }
    return nullptr;
}

template <typename Window>
Window* Shown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<Window*>(window); shown && shown->isVisible())
            return shown;
    }
    return nullptr;
}

// The updater's dialog: the shown dialog with a push button that is not a
// file chooser or message box.
QDialog* ShownUpdaterDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || !dialog->isVisible() || qobject_cast<QFileDialog*>(dialog) || qobject_cast<QMessageBox*>(dialog))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dialog);
        if (accessible && ChildOfRole(*accessible, QAccessible::Button))
            return dialog;
    }
    return nullptr;
}

QString StateOf(QDialog& dialog)
{
    QAccessibleInterface& window = *QAccessible::queryAccessibleInterface(&dialog);
    QAccessibleInterface& button = *ChildOfRole(window, QAccessible::Button);
    QString state = window.text(QAccessible::Name) + QStringLiteral(" | ") + button.text(QAccessible::Name) +
                    (button.state().disabled ? QStringLiteral(" disabled") : QStringLiteral(" enabled"));
    for (int i = 0; i < window.childCount(); ++i) {
        QAccessibleInterface* child = window.child(i);
        if (!child || child->role() != QAccessible::StaticText || child->state().invisible)
            continue;
        const QString text = child->text(QAccessible::Name);
        if (!text.isEmpty() && !text.contains(QLatin1Char('\n')))
            state += QStringLiteral(" | ") + text;
    }
    return state;
}

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Driver final : public QObject {
public:
    Driver() : QObject(qApp), m_commands(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { Look(); });
        connect(&m_commands, &QSocketNotifier::activated, this, [this] { Take(); });
        m_poll.start(10);
    }

private:
    void Look()
    {
        if (auto* box = Shown<QMessageBox>()) {
            Say(QStringLiteral("message: ") + box->text());
            box->accept();
            return;
        }
        if (auto* chooser = Shown<QFileDialog>()) {
            chooser->selectFile(qEnvironmentVariable("KORVAN_DRIVE_IMAGE"));
            static_cast<QDialog*>(chooser)->accept(); // QFileDialog's own, protected there
            return;
        }
        QDialog* dialog = ShownUpdaterDialog();
        if (!dialog)
            return;
        const QString state = StateOf(*dialog);
        if (state != m_lastState)
            Say(m_lastState = state);
    }

    void Take()
    {
        char bytes[64];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            m_commands.setEnabled(false);
            return;
        }
        m_pending.append(bytes, static_cast<int>(got));
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            const QByteArray command = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            QDialog* dialog = ShownUpdaterDialog();
            if (!dialog)
                continue;
            QAccessibleInterface& window = *QAccessible::queryAccessibleInterface(dialog);
            if (command == "press")
                ChildOfRole(window, QAccessible::Button)
                    ->actionInterface()
                    ->doAction(QAccessibleActionInterface::pressAction());
            else if (command == "close")
                dialog->close();
        }
    }

    QTimer m_poll;
    QSocketNotifier m_commands;
    QByteArray m_pending;
    QString m_lastState;
};

void StartDriver()
{
    new Driver();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)
