#include "web/PageUpdateWatcher.h"

#include "platform/ui/web/PageBridge.h"

void PageUpdateWatcher::OnStep(update::UpdateStep step)
{
    if (step == update::UpdateStep::ModelCheck)
        platform::ui::web::SetPageUpdateState("running");
}

void PageUpdateWatcher::OnFinished(const update::UpdateReport& report)
{
    switch (report.outcome) {
    case update::UpdateOutcome::Succeeded:
        platform::ui::web::SetPageUpdateState("succeeded");
        return;
    case update::UpdateOutcome::Refused:
        platform::ui::web::SetPageUpdateState("refused");
        return;
    case update::UpdateOutcome::Failed:
        break;
    }
    platform::ui::web::SetPageUpdateState("failed");
}
