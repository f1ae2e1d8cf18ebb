#pragma once
// What korvan-flash's bar says around its fill: the step under way, and
// beside it the step's own count or rate and the time left.

#include <string>
#include <string_view>

#include "cli/UpdateProgress.h"

namespace cli {

// "Writing"; "Done" once the update has succeeded.
std::string_view BarLabel(const UpdateProgress& progress);

// "3/64 blocks  0:15 left", "123.4 KiB/s  0:09 left", "0:02 left"; empty
// while nothing tells yet.
std::string BarDetail(const UpdateProgress& progress);

} // namespace cli
