#pragma once
// update --dry-run: the image checked and the gamepad asked for its model and
// flash layout as an update does, then what the update would erase, write and
// verify, and how long it would take at least; nothing is erased or written.

#include <string>

#include "cli/ExitStatus.h"
#include "cli/UpdateOutput.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareHeader.h"
#include "update/UpdateProtocol.h"
#include "update/UpdateReport.h"

namespace cli {

// One line: what would be done, and the least time it would take with USB
// full-speed frames (the gamepad's own erase and write times come on top).
std::string DryRunText(const update::UpdatePlan& plan);

// The exit status an update would end with before erasing (0 when it could
// go on); what would be done is told as the "plan" notice.
ExitStatus DryRun(update::UpdateProtocol& protocol, UpdateOutput& output, update::FirmwareFile& image,
                  const update::zr_firmware_header& header);

} // namespace cli
