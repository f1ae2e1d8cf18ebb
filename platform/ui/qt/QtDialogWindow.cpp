#include "platform/ui/qt/QtDialogWindow.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QtGlobal>

#include "platform/ui/qt/DisplayText.h"
#include "platform/ui/qt/TemplateDialog.h"

namespace platform::ui::qt {

namespace {

// "Shown text (*.a *.b)", the form Qt reads patterns from; Windows separates
// several patterns with semicolons, Qt with spaces.
QString NameFilter(const FileFilter& filter)
{
    const QString patterns = QString::fromStdString(filter.pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.shownText), patterns);
}

} // namespace

QtDialogWindow::Running::Running(QtDialogWindow& window, TemplateDialog& dialog, DialogHandlers& handlers)
    : m_window(window)
{
    window.m_dialog = &dialog;
    window.m_thread.Open(handlers);
}

QtDialogWindow::Running::~Running()
{
    m_window.m_thread.Close();
    m_window.m_dialog = nullptr;
}

TemplateDialog& QtDialogWindow::Dialog()
{
    if (!m_dialog)
        qFatal("no dialog is running");
    return *m_dialog;
}

Window& QtDialogWindow::Self()
{
    return Dialog().Self();
}

Window& QtDialogWindow::Item(int controlId)
{
    return Dialog().Item(controlId);
}

ProgressBar& QtDialogWindow::ProgressItem(int controlId)
{
    return Dialog().ProgressItem(controlId);
}

void QtDialogWindow::ShowMessageBox(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::NoIcon, DisplayText(caption), DisplayText(text), QMessageBox::Ok, &Dialog());
    box.exec();
}

std::optional<std::string> QtDialogWindow::ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder)
{
    QFileDialog chooser(&Dialog(), QString(), QString::fromStdString(initialFolder), NameFilter(filter));
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is taken as it stands: opening it then
    // fails, and the dialog says nothing of it, as for any image it cannot open.
    chooser.setFileMode(QFileDialog::AnyFile);
    // The list of file types shows the shown text alone, as on Windows.
    chooser.setOption(QFileDialog::HideNameFilterDetails);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = chooser.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.constFirst().toStdString();
}

platform::hid::DeviceEventTarget& QtDialogWindow::DeviceEvents()
{
    return m_thread;
}

void QtDialogWindow::RunOnDialogThread(const std::function<void()>& call)
{
    m_thread.RunOnDialogThread(call);
}

void QtDialogWindow::PostToDialogThread(std::function<void()> call)
{
    m_thread.PostToDialogThread(std::move(call));
}

} // namespace platform::ui::qt
