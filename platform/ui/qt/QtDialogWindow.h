#pragma once
// The DialogWindow the handlers get. It lives as long as the application, so
// that a worker or a device backend still holding it after the dialog closed
// reaches a dialog thread that drops their calls instead of freed memory. Its
// controls and boxes exist only while a dialog runs.

#include "platform/ui/Dialog.h"
#include "platform/ui/qt/DialogThread.h"

namespace platform::ui::qt {

class TemplateDialog;

class QtDialogWindow final : public DialogWindow {
public:
    QtDialogWindow() = default;
    QtDialogWindow(const QtDialogWindow&) = delete;
    QtDialogWindow& operator=(const QtDialogWindow&) = delete;

    // The window of `dialog` while this lives.
    class [[nodiscard]] Running {
    public:
        Running(QtDialogWindow& window, TemplateDialog& dialog, DialogHandlers& handlers);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        QtDialogWindow& m_window;
    };

    Window& Self() override;
    Window& Item(int controlId) override;
    ProgressBar& ProgressItem(int controlId) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    std::optional<std::string> ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder) override;
    platform::hid::DeviceEventTarget& DeviceEvents() override;
    void RunOnDialogThread(const std::function<void()>& call) override;
    void PostToDialogThread(std::function<void()> call) override;

private:
    // Calls that need the widgets outside a running dialog are a programming
    // error: fatal.
    TemplateDialog& Dialog();

    DialogThread m_thread;
    TemplateDialog* m_dialog = nullptr;
};

} // namespace platform::ui::qt
