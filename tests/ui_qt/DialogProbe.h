#pragma once
// Reaching the running dialog's widgets and its modal boxes from a test, the
// way a user would: after the dialog shows, by control id.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <chrono>
#include <functional>

// The dialog built from the template, or null when none exists.
QDialog* FindUpdateDialog();
// The widget of a control of `dialog`, or null.
QWidget* ControlWidget(const QWidget& dialog, int controlId);

template <class Widget>
Widget* Control(const QWidget& dialog, int controlId)
{
    return qobject_cast<Widget*>(ControlWidget(dialog, controlId));
}

// Runs `step` once the dialog's event loop runs, that is once it shows.
void AfterShown(std::function<void()> step);
// Asks the running dialog to close, as its close box does.
void CloseUpdateDialog();

// Runs `step` on the event loop, in whatever modal loop runs then, once
// `holds` does; it is asked again every millisecond. Should it not hold within
// `limit`, the test fails and the modal box and the dialog are ended without
// asking their handlers, so that the test ends instead of hanging.
void WhenTrue(std::function<bool()> holds, std::function<void()> step,
              std::chrono::milliseconds limit = std::chrono::seconds(30));

// Hands the next modal box to `act` once its own event loop runs; a modal
// widget of another kind fails the test and is closed.
template <class Modal>
void WhenModalShows(std::function<void(Modal&)> act)
{
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<Modal*>(modal)) {
            act(*box);
            return;
        }
        ADD_FAILURE() << "no modal " << Modal::staticMetaObject.className() << " shows";
        if (modal)
            modal->close();
    });
}

// Chooses `path` in the open-file dialog and presses its Open button.
void ChooseFile(QFileDialog& chooser, const QString& path);
// What the open-file dialog's list of file types shows.
QString ShownFileType(const QFileDialog& chooser);
