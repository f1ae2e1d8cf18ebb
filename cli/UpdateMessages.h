#pragma once
// How the end of an update reads to a user, and its exit status.

#include <string>
#include <string_view>

#include "cli/ExitStatus.h"
#include "update/UpdateReport.h"

ExitStatus ExitStatusOf(const UpdateReport& report);
// One line: what happened and what to do.
std::string MessageOf(const UpdateReport& report);
std::string_view NameOf(UpdateStep step);
std::string_view NameOf(UpdateProblem problem);
std::string_view NameOf(UpdateOutcome outcome);
