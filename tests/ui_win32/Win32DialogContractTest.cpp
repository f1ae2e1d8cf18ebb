// The dialog contract over the Win32 backend: the user's script runs on a
// thread of its own, and its input goes through the system's input queue.

#include <windows.h>

#include <commctrl.h>

#include "DialogContract.h"
#include "Win32TestApplication.h"

namespace {

// Lives on the user's thread and reaches the dialog through its window handle alone. Reading a
// text or a bar sends a message, which waits until the dialog's thread answers it.
class Win32DialogUser final : public DialogUser {
public:
    explicit Win32DialogUser(HWND dialog) : m_dialog(dialog) {}

    void Click(int controlId) override { ClickOn(Control(controlId)); }
    // As Tab does: the dialog manager also makes a focused push button the default.
    void Focus(int controlId) override
    {
        ::SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(controlId)), TRUE);
    }
    void Press(Key key) override { PressKey(VirtualKey(key)); }
    // Posted, so the user's thread goes on without waiting for whatever the dialog does on
    // closing.
    void PressCloseBox() override { ::PostMessageW(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }
    // The leading :: is needed: without it the method would call itself without end.
    bool WaitUntil(const std::function<bool()>& holds) override { return ::WaitUntil(holds); }

    bool DialogShows() override { return ::IsWindowVisible(m_dialog); }
    std::string Title() override { return TextOf(m_dialog); }
    // IsWindowVisible looks at the parents too, so a control counts as hidden while its dialog is.
    bool Shows(int controlId) override { return ::IsWindowVisible(Control(controlId)); }
    bool Enabled(int controlId) override { return ::IsWindowEnabled(Control(controlId)); }
    std::string ShownText(int controlId) override
    {
        std::string text = TextOf(Control(controlId));
        // Drops the '\r' of each pair, so "a\r\nb" becomes "a\nb". Every pass shortens the text by
        // one, which ends the loop.
        for (std::size_t lineEnd; (lineEnd = text.find("\r\n")) != std::string::npos;)
            text.erase(lineEnd, 1);
        return text;
    }
    Bar ShownBar(int controlId) override
    {
        const HWND bar = Control(controlId);
        // PBM_GETRANGE gives the low limit for TRUE and the high limit for FALSE.
        return {static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0)),
                static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0)),
                static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0))};
    }

private:
    static WORD VirtualKey(Key key)
    {
        switch (key) {
        case Key::Enter:
            return VK_RETURN;
        case Key::Space:
            return VK_SPACE;
        case Key::Escape:
            return VK_ESCAPE;
        }
        // Reached only by a value outside the enumeration; 0 is no virtual key.
        return 0;
    }
    HWND Control(int controlId) const
    {
        const HWND control = ::GetDlgItem(m_dialog, controlId);
        // ADD_FAILURE records the failure without leaving the function, so the caller still goes
        // on with a null handle.
        if (!control)
            ADD_FAILURE() << "the dialog has no control " << controlId;
        return control;
    }

    const HWND m_dialog;
};

class Win32DialogDriver : public Win32TestApplication {
public:
    void RunWithDialogUser(ScriptedHandlers& handlers, const std::function<void(DialogUser&)>& script)
    {
        // `user` lives on the stack of this call: a script must not keep the reference after it
        // returns.
        RunWithUser(handlers, [&](HWND dialog) {
            Win32DialogUser user(dialog);
            script(user);
        });
    }
};

} // namespace

// Runs every test of the contract with Win32DialogDriver as its type parameter.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogContract, Win32DialogDriver);
