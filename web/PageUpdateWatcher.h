#pragma once
// Tells the page whether an update runs and what the last one came to, so
// that leaving the page during an update asks first.

#include "update/UpdateReport.h"

class PageUpdateWatcher final : public update::UpdateObserver {
public:
    void OnStep(update::UpdateStep step) override;
    void OnFinished(const update::UpdateReport& report) override;
};
