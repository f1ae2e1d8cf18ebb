// What Qt's own dialog loop could get wrong beside the dialog contract: a
// hidden QDialog ends exec(), the update dialog must not end.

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
