/*
 * Makes the web page's application for the program's start-up, which ignores the command line and
 * reports no missing display.
 */
#include "platform/ui/SystemApplication.h"

#include "platform/ui/web/WebApplication.h"

std::optional<std::string> MissingDisplay(int, char**)
{
    return std::nullopt; // the page is the display
}

std::unique_ptr<platform::ui::Application> MakeSystemApplication(int&, char**)
{
    return std::make_unique<platform::ui::web::WebApplication>();
}
