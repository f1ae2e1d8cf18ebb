#pragma once
// A Window over a Qt widget. It keeps the text as it was set, so that
// GetText gives it back exactly, and hands Qt the text to show.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "platform/ui/Dialog.h"
#include "platform/ui/qt/DisplayText.h"

namespace platform::ui::qt {

template <class WindowInterface>
class WidgetWindow : public WindowInterface {
public:
    using ShowText = std::function<void(const QString&)>;

    WidgetWindow(QWidget& widget, ShowText showText) : m_widget(widget), m_showText(std::move(showText)) {}
    WidgetWindow(const WidgetWindow&) = delete;
    WidgetWindow& operator=(const WidgetWindow&) = delete;

    void EnableWindow(bool enable) override { m_widget.setEnabled(enable); }
    bool IsWindowEnabled() const override { return m_widget.isEnabled(); }
    void SetText(const std::string& text) override
    {
        m_text = text;
        m_showText(DisplayText(text));
    }
    std::string GetText() const override { return m_text; }
    void ShowWindow(bool show) override { m_widget.setVisible(show); }
    // The window's own visibility flag: a control shown by the template
    // counts as visible before the dialog itself appears.
    bool IsWindowVisible() const override { return !m_widget.isHidden(); }

protected:
    ~WidgetWindow() = default;

private:
    QWidget& m_widget;
    ShowText m_showText;
    std::string m_text;
};

// A static text, a push button or the dialog itself.
class ControlWindow final : public WidgetWindow<Window> {
public:
    using WidgetWindow::WidgetWindow;
};

} // namespace platform::ui::qt
