// What Qt's own dialog loop could get wrong beside the dialog contract: a
// hidden QDialog ends exec(), the update dialog must not end; a termination
// request ends the process, the update dialog must close on its own.

#include <csignal>

#include <signal.h>
#include <unistd.h>

#include "DialogProbe.h"
#include "QtTestApplication.h"

namespace {

class QtDialogEventsTest : public QtTestApplication {};

} // namespace

TEST_F(QtDialogEventsTest, HidingTheDialogDoesNotCloseIt)
{
    int closeRequests = 0;
    bool runningAfterHide = false;
    ScriptedHandlers handlers;
    handlers.onCloseRequest = [&] { return ++closeRequests > 0; };
    handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
        AfterShown([&] {
            window.Self().ShowWindow(false);
            EXPECT_FALSE(window.Self().IsWindowVisible());
            // Runs only if the dialog's event loop still runs.
            AfterShown([&] {
                runningAfterHide = true;
                window.Self().ShowWindow(true);
                CloseUpdateDialog();
            });
        });
    };
    RunUpdateDialog(handlers);
    EXPECT_TRUE(runningAfterHide);
    EXPECT_EQ(closeRequests, 1);
}

// A log-out sends SIGTERM or SIGHUP: the dialog is told, the box above it
// goes, and the dialog closes once its handlers agree (a worker at its next
// safe point), not before.
TEST_F(QtDialogEventsTest, ATerminationRequestClosesTheBoxAboveAndThenTheDialogOnceItsHandlersAgree)
{
    for (const int request : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(request);
        int endRequests = 0;
        int closeRequests = 0;
        bool boxReturned = false;
        ScriptedHandlers handlers;
        handlers.onEndRequest = [&] { ++endRequests; };
        handlers.onCloseRequest = [&] { return ++closeRequests >= 3; };
        handlers.onInitDialog = [&](platform::ui::DialogWindow& window) {
            AfterShown([&] {
                ::kill(::getpid(), request);
                window.ShowMessageBox("Held open", "Korvan");
                boxReturned = true;
            });
        };
        RunUpdateDialog(handlers);
        EXPECT_TRUE(boxReturned);
        EXPECT_EQ(endRequests, 1);
        EXPECT_EQ(closeRequests, 3) << "asked again until the handlers agreed";
    }
}
