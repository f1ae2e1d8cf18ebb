#pragma once
// How the end of an update reads to a user, and its exit status.

#include <string>
#include <string_view>

#include "cli/ExitStatus.h"
#include "update/UpdateReport.h"

namespace cli {

ExitStatus ExitStatusOf(const update::UpdateReport& report);
// One line: what happened and what to do.
std::string MessageOf(const update::UpdateReport& report);
std::string_view NameOf(update::UpdateStep step);
// "Erasing...": the line that tells a step has started.
std::string StepLine(update::UpdateStep step);
// Identifiers for machine-readable output ("verify-body"), never reworded;
// the problems' and outcomes' names are such identifiers already.
std::string_view IdOf(update::UpdateStep step);
std::string_view NameOf(update::UpdateProblem problem);
std::string_view NameOf(update::UpdateOutcome outcome);

} // namespace cli
