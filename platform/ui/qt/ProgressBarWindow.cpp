#include "platform/ui/qt/ProgressBarWindow.h"

#include <algorithm>

namespace platform::ui::qt {

// A progress bar shows no text: its window text is only kept.
ProgressBarWindow::ProgressBarWindow(QProgressBar& bar) : WidgetWindow(bar, [](const QString&) {}), m_bar(bar) {}

void ProgressBarWindow::SetRange(int minimum, int maximum)
{
    const int position = m_bar.value();
    m_bar.setRange(minimum, maximum);
    SetPos(position);
}

void ProgressBarWindow::SetPos(int position)
{
    m_bar.setValue(std::clamp(position, m_bar.minimum(), m_bar.maximum()));
}

int ProgressBarWindow::GetPos() const
{
    return m_bar.value();
}

} // namespace platform::ui::qt
