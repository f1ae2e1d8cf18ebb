/*
 * Stores every value the dialog sets before pushing it to the page by control id; the constructor
 * only stores. A progress bar's limits and position are sent together, with the position held
 * inside the limits.
 */
#include "platform/ui/web/PageWindow.h"

#include <algorithm>

#include "platform/ui/web/PageBridge.h"

namespace platform::ui::web {

PageWindow::PageWindow(int controlId, std::string text, bool visible)
    : m_controlId(controlId), m_text(std::move(text)), m_visible(visible)
{
}

void PageWindow::EnableWindow(bool enable)
{
    m_enabled = enable;
    SetControlEnabled(m_controlId, enable);
}

void PageWindow::SetText(const std::string& text)
{
    m_text = text;
    if (m_controlId == DIALOG_ITSELF)
        SetDialogTitle(text);
    else
        SetControlText(m_controlId, text);
}

void PageWindow::ShowWindow(bool show)
{
    m_visible = show;
    SetControlVisible(m_controlId, show);
}

void PageWindow::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // An inverted range collapses onto its minimum, so (10, 5) becomes 10 to 10; std::clamp needs
    // a low limit no greater than the high one.
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    SetProgress(m_controlId, m_minimum, m_maximum, m_position);
}

void PageWindow::SetPos(int position)
{
    // Like the system's bar: a position outside the range is brought into it.
    m_position = std::clamp(position, m_minimum, m_maximum);
    SetProgress(m_controlId, m_minimum, m_maximum, m_position);
}

} // namespace platform::ui::web
