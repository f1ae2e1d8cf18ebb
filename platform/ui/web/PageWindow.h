#pragma once
// One of the dialog's controls, or the dialog itself, as a DOM element. What
// the dialog sets is kept here and mirrored to the page, so reading it back
// needs no trip to the page.

#include <string>

#include "platform/ui/Dialog.h"

namespace platform::ui::web {

class PageWindow final : public ProgressBar {
public:
    // The dialog itself: its text is the title.
    static constexpr int DIALOG_ITSELF = 0x7FFFFFFF;

    PageWindow(int controlId, std::string text, bool visible);

    void EnableWindow(bool enable) override;
    bool IsWindowEnabled() const override { return m_enabled; }
    void SetText(const std::string& text) override;
    std::string GetText() const override { return m_text; }
    void ShowWindow(bool show) override;
    bool IsWindowVisible() const override { return m_visible; }

    void SetRange(int minimum, int maximum) override;
    void SetPos(int position) override;
    int GetPos() const override { return m_position; }

private:
    const int m_controlId;
    std::string m_text;
    bool m_visible;
    bool m_enabled = true;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
};

} // namespace platform::ui::web
