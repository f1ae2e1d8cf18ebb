/*
 * Builds a fixed-size dialog from a template and runs it in its own event loop. The constructor
 * turns each control template into a child widget plus an entry in m_controls, where Item and
 * ProgressItem later find it by id. Clicks reach the handlers as commands, while the close box,
 * Escape, Enter away from an enabled button and system end requests meet in reject(), which closes
 * only if OnCloseRequest agrees. The finished signal then ends the loop in RunUntilClosed.
 */
#include "platform/ui/qt/TemplateDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>
#include <string>

#include "platform/ui/qt/DialogFont.h"
#include "platform/ui/qt/DialogUnits.h"

namespace platform::ui::qt {

namespace {

Qt::WindowFlags DialogFlags(const DialogTemplate& dialogTemplate)
{
    // CustomizeWindowHint drops the default title bar hints, so a minimize or maximize button
    // appears only if the template asks for it.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (dialogTemplate.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (dialogTemplate.maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Static texts keep to the top of their rectangle, as on Windows.
Qt::Alignment LabelAlignment(TextAlign align)
{
    const Qt::Alignment horizontal = align == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignTop;
}

} // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, DialogHandlers& handlers)
    : QDialog(nullptr, DialogFlags(dialogTemplate)), m_templateId(dialogTemplate.id), m_handlers(handlers),
      m_self(*this, [this](const QString& text) { setWindowTitle(text); })
{
    // The font must be set first: the units are taken from font(), and the dialog's size and each
    // control's rectangle follow from them.
    setFont(DialogFont(dialogTemplate));
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(SizeInPixels(units, dialogTemplate.width, dialogTemplate.height));
    for (const ControlTemplate& control : dialogTemplate.controls)
        AddControl(control, units);
}

void TemplateDialog::RunUntilClosed()
{
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // Modality has to be set before show() to take effect. It also makes this dialog an active
    // modal widget, which TryToEnd compares against.
    setModal(true);
    show();
    loop.exec(QEventLoop::DialogExec);
}

void TemplateDialog::AddControl(const ControlTemplate& control, const DialogBaseUnits& units)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::ProgressBar:
        widget = &AddProgressBar(control.id);
        break;
    case ControlKind::PushButton:
        widget = &AddPushButton(control.id);
        break;
    case ControlKind::StaticText:
        widget = &AddStaticText(control.id, control.align);
        break;
    }
    widget->setProperty("controlId", control.id);
    widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    widget->setGeometry(RectInPixels(units, control.x, control.y, control.width, control.height));
    // A new widget counts as hidden until told otherwise, so this is set either way:
    // IsWindowVisible is then right before the dialog appears, and a control hidden here stays
    // hidden when the dialog is shown.
    widget->setHidden(!control.visible);
    // Goes through Item, so the control must already be in m_controls; the window then keeps the
    // text for GetText as well as showing it.
    Item(control.id).SetText(std::string(control.text));
}

QWidget& TemplateDialog::AddProgressBar(int controlId)
{
    // The dialog owns the widget as its parent. m_controls only refers to it and, being a member,
    // is destroyed before the base class deletes the children.
    auto* bar = new QProgressBar(this);
    bar->setTextVisible(false);
    // A new QProgressBar holds -1, below its minimum of 0, and GetPos would report that.
    bar->setValue(bar->minimum());
    // Built in place because the windows cannot be copied. Map nodes do not move, so references
    // from Item stay valid as controls are added. Ids must be unique: try_emplace keeps the first
    // entry.
    m_controls.try_emplace(controlId, std::in_place_type<ProgressBarWindow>, *bar);
    return *bar;
}

QWidget& TemplateDialog::AddPushButton(int controlId)
{
    auto* button = new QPushButton(this);
    // No default button: Enter is handled as a whole in keyPressEvent.
    button->setAutoDefault(false);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, [this, controlId] { m_handlers.OnCommand(controlId); });
    m_controls.try_emplace(controlId, std::in_place_type<ControlWindow>, *button,
                           [button](const QString& text) { button->setText(text); });
    return *button;
}

QWidget& TemplateDialog::AddStaticText(int controlId, TextAlign align)
{
    auto* label = new QLabel(this);
    // By default QLabel would render text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(LabelAlignment(align));
    m_controls.try_emplace(controlId, std::in_place_type<ControlWindow>, *label,
                           [label](const QString& text) { label->setText(text); });
    return *label;
}

TemplateDialog::Control& TemplateDialog::ControlAt(int controlId)
{
    const auto control = m_controls.find(controlId);
    if (control == m_controls.end())
        qFatal("dialog %d has no control %d", m_templateId, controlId);
    return control->second;
}

Window& TemplateDialog::Item(int controlId)
{
    // Both alternatives derive from Window, so one visitor serves them.
    return std::visit([](auto& window) -> Window& { return window; }, ControlAt(controlId));
}

ProgressBar& TemplateDialog::ProgressItem(int controlId)
{
    auto* bar = std::get_if<ProgressBarWindow>(&ControlAt(controlId));
    if (!bar)
        qFatal("control %d of dialog %d is no progress bar", controlId, m_templateId);
    return *bar;
}

void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter does what the dialog's own platform makes of it: it presses the
    // push button that has the focus, and elsewhere it is the dialog's OK
    // command, which asks to close like Escape.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
        button->click();
    else
        reject();
}

void TemplateDialog::EndOnSystemRequest(int pollDescriptor)
{
    if (pollDescriptor < 0)
        return;
    auto* notifier = new QSocketNotifier(pollDescriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        notifier->setEnabled(false); // the request stays pending: once is enough
        m_handlers.OnEndRequest();
        // The handlers agree once what runs has reached its safe point.
        constexpr int RETRY_MS = 50;
        // The timer repeats until the dialog, its parent, is destroyed, so OnCloseRequest may be
        // asked many times. The direct call below spares an idle dialog the first 50 ms wait.
        auto* retry = new QTimer(this);
        connect(retry, &QTimer::timeout, this, &TemplateDialog::TryToEnd);
        retry->start(RETRY_MS);
        TryToEnd();
    });
}

void TemplateDialog::TryToEnd()
{
    // A box above runs its own nested loop, in which the timer still fires. Returning after
    // close() lets that loop unwind to its opener; a later tick goes on to the dialog.
    if (QWidget* above = QApplication::activeModalWidget(); above != nullptr && above != this) {
        above->close();
        return;
    }
    reject();
}

void TemplateDialog::reject()
{
    // QDialog calls this for Escape and the close box too. On a refusal the dialog stays visible
    // and finished is not emitted, so the loop runs on.
    if (m_handlers.OnCloseRequest())
        QDialog::reject();
}

} // namespace platform::ui::qt
