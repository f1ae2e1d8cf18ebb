#pragma once
// Where korvan-flash's words go while it updates: a terminal with a live
// progress bar, plain lines for logs and pipes, or one JSON object per event.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/Screen.h"
#include "update/UpdateReport.h"

namespace cli {

class UpdateOutput : public update::UpdateObserver {
public:
    // A step of the command worth telling (the gamepad found, its model, ...).
    virtual void Notice(std::string_view event, std::string_view text) = 0;
    // The command ends without an update having run.
    virtual void Error(ExitStatus status, std::string_view message) = 0;
};

// `screen`: what `out` does with a line once written; on a terminal the bar
// is redrawn in place.
// `device`: the path of one of several gamepads updated at once, named in
// each line or event; empty when there is one.
std::unique_ptr<UpdateOutput> MakeUpdateOutput(OutputStyle style, Screen screen, std::FILE* out, std::FILE* err,
                                               const std::string& device = {});

} // namespace cli
