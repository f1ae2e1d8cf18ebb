#pragma once
// Checks a firmware image file before anything is sent to a gamepad.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/ExitStatus.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareHeader.h"

namespace cli {

struct ImageCheck {
    ExitStatus status = ExitStatus::Success; // Success: usable
    std::string problem;                     // one line when not usable
    bool headerRead = false;
    update::zr_firmware_header header;
    std::uint64_t fileBytes = 0;
    bool sample = false; // a synthetic image for the emulated gamepad

    bool Usable() const { return status == ExitStatus::Success; }
};

// Opens `file` (a UTF-8 path) into `image` and checks it: readable, a whole header, this
// gamepad's model code, firmware present and complete. `image` stays open.
// The problem names the file `name`: as the user chose it.
ImageCheck CheckImage(const std::string& file, update::FirmwareFile& image, const std::string& name);

} // namespace cli
