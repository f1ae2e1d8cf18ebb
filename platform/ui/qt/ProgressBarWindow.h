#pragma once

#include <QProgressBar>

#include "platform/ui/qt/WidgetWindow.h"

namespace platform::ui::qt {

// A ProgressBar over a QProgressBar. Positions outside the range are clamped
// to it, as a Windows progress bar does, where Qt would ignore or reset them.
class ProgressBarWindow final : public WidgetWindow<ProgressBar> {
public:
    explicit ProgressBarWindow(QProgressBar& bar);

    void SetRange(int minimum, int maximum) override;
    void SetPos(int position) override;
    int GetPos() const override;

private:
    QProgressBar& m_bar;
};

} // namespace platform::ui::qt
