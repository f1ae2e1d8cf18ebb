#pragma once
// The page's script as the dialog's thread reaches it. Every call runs the
// page's own function on the browser's main thread, which owns the DOM, and
// returns once it has run there. The page answers the two calls that wait
// for the user (a message box, a file) through the events in PageEvents.h.

#include <string>

#include "platform/ui/DialogTemplate.h"

namespace platform::ui::web {

class WebDialogWindow;

// Lays the dialog out from its template, hidden; `window` receives the
// page's events for it.
void BuildDialog(const DialogTemplate& dialogTemplate, WebDialogWindow& window);
void ShowDialog();
void SetDialogTitle(const std::string& title);

void SetControlText(int controlId, const std::string& text);
void SetControlEnabled(int controlId, bool enabled);
void SetControlVisible(int controlId, bool visible);
void SetProgress(int controlId, int minimum, int maximum, int position);

// The page's own state beside the dialog: "running" while an update runs
// (leaving the page then asks first), else what the last update came to.
void SetPageUpdateState(const std::string& state);

// Beside the dialog: what the chosen image is, and how the last update
// ended, each in one line.
void ShowImageFacts(const std::string& text);
void ShowUpdateReport(const std::string& text);

// Starts showing a message box; the page reports its dismissal.
void StartMessageBox(const std::string& text, const std::string& caption);
// Starts asking for a file matching `pattern` (a file dropped on the page
// counts as chosen); the page reports the file's path or a cancel.
void StartChoosingFile(const std::string& pattern);

} // namespace platform::ui::web
