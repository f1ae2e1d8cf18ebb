#pragma once
// A person at the screen in front of the running update dialog, as each
// window backend's tests reach it: what they do to it and what they see of
// it. The dialog contract's cases are written against this alone, so the Qt
// and the Win32 dialogs are held to the same behaviour.
//
// A backend's driver runs the dialog with a test's handlers and hands the
// shown dialog to a script; when the script returns it asks the dialog to
// close, as its close box does. The script runs on the dialog's thread (Qt)
// or on a thread of its own (Win32): state the handlers change is read
// through WaitUntil, and handlers' state is atomic where a test reads it.

#include <functional>
#include <string>

#include "ScriptedHandlers.h"

class DialogUser {
public:
    enum class Key { Enter, Space, Escape };
    struct Bar {
        int minimum;
        int maximum;
        int position;
        bool operator==(const Bar&) const = default;
    };

    virtual void Click(int controlId) = 0;
    // Moves the keyboard focus to a control, as Tab does.
    virtual void Focus(int controlId) = 0;
    // A key pressed and released where the keyboard focus is.
    virtual void Press(Key key) = 0;
    virtual void PressCloseBox() = 0;
    // Until `holds` is true, while the dialog goes on; false when it never is
    // (the limit only keeps a failing test from hanging).
    virtual bool WaitUntil(const std::function<bool()>& holds) = 0;

    virtual bool DialogShows() = 0;
    virtual std::string Title() = 0;
    virtual bool Shows(int controlId) = 0;
    virtual bool Enabled(int controlId) = 0;
    // What a control shows, UTF-8, each line break as "\n".
    virtual std::string ShownText(int controlId) = 0;
    virtual Bar ShownBar(int controlId) = 0;

protected:
    ~DialogUser() = default;
};

// What a backend's driver offers the contract; the driver is the typed
// test's fixture.
template <class Driver>
concept DialogDriver =
    requires(Driver& driver, ScriptedHandlers& handlers, const std::function<void(DialogUser&)>& script) {
        driver.RunWithDialogUser(handlers, script);
    };
