#pragma once
// Tells the page whether an update runs, so that leaving the page then asks
// first, and how the last one ended, in one line.

#include "update/UpdateReport.h"

class PageUpdateWatcher final : public update::UpdateObserver {
public:
    void OnStep(update::UpdateStep step) override;
    void OnFinished(const update::UpdateReport& report) override;
};
