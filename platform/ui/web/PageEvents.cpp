// What the page's script reports of the user, on the browser's main thread:
// each call names the dialog window it was given when the dialog was built.

#include <cstdint>
#include <optional>
#include <string>

#include <emscripten.h>

#include "platform/ui/web/WebDialogWindow.h"

using platform::ui::web::WebDialogWindow;

namespace {

WebDialogWindow& WindowOf(int pageNumber)
{
    return *reinterpret_cast<WebDialogWindow*>(static_cast<std::uintptr_t>(pageNumber));
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void korvan_page_command(int window, int controlId)
{
    WindowOf(window).OnPageCommand(controlId);
}

EMSCRIPTEN_KEEPALIVE void korvan_page_message_box_closed(int window)
{
    WindowOf(window).OnPageMessageBoxClosed();
}

// `path` is null when the user chose no file.
EMSCRIPTEN_KEEPALIVE void korvan_page_file_chosen(int window, const char* path)
{
    WindowOf(window).OnPageFileChosen(path ? std::optional<std::string>(path) : std::nullopt);
}

} // extern "C"
