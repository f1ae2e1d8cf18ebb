#pragma once
// A QDialog built from a dialog template: the template's font, size and
// controls, laid out from dialog units. The close box, Escape and Enter away
// from the button only ask the handlers; the dialog closes when they agree.

#include <QDialog>
#include <map>
#include <variant>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/qt/ProgressBarWindow.h"
#include "platform/ui/qt/WidgetWindow.h"

namespace platform::ui::qt {

struct DialogBaseUnits;

class TemplateDialog final : public QDialog {
public:
    TemplateDialog(const DialogTemplate& dialogTemplate, DialogHandlers& handlers);

    // Shows the dialog, modal, and returns once it has closed. Unlike exec(),
    // hiding it (ShowWindow(false)) does not end it: only a close the handlers
    // agreed to does.
    void RunUntilClosed();

    Window& Self() { return m_self; }
    // A control the template does not have is a programming error: fatal.
    Window& Item(int controlId);
    ProgressBar& ProgressItem(int controlId);

    // From the first request `pollDescriptor` tells of (it polls readable
    // once the system asks the program to end; -1 for none): tells the
    // handlers, then closes whatever box is open above the dialog, and the
    // dialog, as soon as the handlers agree.
    void EndOnSystemRequest(int pollDescriptor);

    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // One try at ending after a system request: a box above the dialog (a
    // message, the file chooser) goes first, as it holds up whoever opened it.
    void TryToEnd();

    using Control = std::variant<ControlWindow, ProgressBarWindow>;

    void AddControl(const ControlTemplate& control, const DialogBaseUnits& units);
    QWidget& AddProgressBar(int controlId);
    QWidget& AddPushButton(int controlId);
    QWidget& AddStaticText(int controlId, TextAlign align);
    Control& ControlAt(int controlId);

    const int m_templateId;
    DialogHandlers& m_handlers;
    ControlWindow m_self;
    std::map<int, Control> m_controls;
};

} // namespace platform::ui::qt
