#include "web/PageUpdateWatcher.h"

#include <string>

#include "cli/UpdateMessages.h"
#include "platform/ui/web/PageBridge.h"

void PageUpdateWatcher::OnStep(update::UpdateStep step)
{
    if (step != update::UpdateStep::ModelCheck)
        return;
    platform::ui::web::ShowUpdateReport({});
    platform::ui::web::SetPageUpdateState("running");
}

void PageUpdateWatcher::OnFinished(const update::UpdateReport& report)
{
    // What happened and where, and what to do next, as korvan-flash says it.
    platform::ui::web::ShowUpdateReport(cli::MessageOf(report));
    platform::ui::web::SetPageUpdateState(std::string(cli::NameOf(report.outcome)));
}
