// What the page shows of an image as soon as it is chosen, before anything is
// written: its version, model code, size and CRC-32, and whether this updater
// takes it, in korvan-flash's words. Called by the page's script on the
// browser's main thread, which holds the page's file system.

#include <string>

#include <emscripten.h>

#include "cli/HexText.h"
#include "cli/ImageCheck.h"
#include "platform/ui/web/PageBridge.h"
#include "update/FileCrc.h"

namespace {

std::string DescribeImage(const std::string& path, const std::string& name)
{
    update::FirmwareFile image;
    // The page keeps the file under a path of its own; the user chose `name`.
    const cli::ImageCheck check = cli::CheckImage(path, image, name);
    if (!check.headerRead)
        return name + ": " + check.problem;
    const auto crc = update::FileCrc(image, check.header, [] { return false; }).crc;
    std::string text = name + ": version " + update::FirmwareVersionText(check.header) + ", model code " +
                       cli::HexText(check.header.pid) + ", " + std::to_string(check.header.fileContent) +
                       " bytes of firmware, CRC-32 " + (crc ? cli::HexText(*crc, 8) : std::string("unreadable")) + ".";
    if (check.sample)
        text += " A synthetic sample for the emulated gamepad, not firmware.";
    if (!check.Usable())
        text += " Refused: " + check.problem;
    return text;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void korvan_page_describe_image(const char* path, const char* name)
{
    platform::ui::web::ShowImageFacts(DescribeImage(path, name));
}
