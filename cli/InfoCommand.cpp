/*
 * Describes an image file on standard output: its header fields, its CRC-32 and whether this
 * updater accepts it, as one JSON line or as labelled text. CheckImage opens the file, and the
 * same open image is then read for the checksum. An image that was refused but whose header could
 * be read is still described, with the reason beside the verdict. The exit status is the check's
 * own in both forms, so a script can rely on it without reading the output.
 */
#include <cstdio>

#include "cli/Commands.h"
#include "cli/HexText.h"
#include "cli/ImageCheck.h"
#include "cli/Json.h"
#include "cli/OutputLines.h"
#include "update/FileCrc.h"

namespace cli {

ExitStatus RunInfo(const Options& options, const Console& console)
{
    update::FirmwareFile image;
    const ImageCheck check = CheckImage(options.file, image, options.file);
    // Asks for the header and not for Usable(): a refused image with a readable header still has
    // something to show, while without one there is nothing to print but the problem.
    if (!check.headerRead) {
        PrintLine(console.err, ErrorLine(check.problem));
        return check.status;
    }
    const update::zr_firmware_header& header = check.header;
    const update::ImageCrc imageCrc = update::FileCrc(image, header, console.interrupted);
    if (imageCrc.stopped) {
        PrintLine(console.err, ErrorLine("Interrupted while reading " + options.file + " for its CRC-32."));
        return ExitStatus::Interrupted;
    }
    const auto& crc = imageCrc.crc;
    // Unsigned, so it relies on coveredBytes not exceeding fileBytes. A file of 1000 bytes with
    // 900 covered gives 100 trailing bytes.
    const std::uint64_t trailingBytes = check.fileBytes - imageCrc.coveredBytes;
    const std::string model = HexText(header.pid);
    const std::string crcText = crc ? HexText(*crc, 8) : "unreadable";

    if (options.output == OutputStyle::Json) {
        JsonObject object = JsonEvent("image");
        object["file"] = options.file;
        object["version"] = update::FirmwareVersionText(header);
        object["beta"] = header.beta;
        object["model"] = model;
        object["firmwareBytes"] = header.fileContent;
        object["fileBytes"] = check.fileBytes;
        object["trailingBytes"] = trailingBytes;
        // Without a checksum both fields are left out rather than set to null or "unreadable", so
        // a consumer must test for them.
        if (crc) {
            object["crc32"] = *crc;
            object["crc32Hex"] = crcText;
        }
        object["sample"] = check.sample;
        object["accepted"] = check.Usable();
        if (!check.Usable())
            object["message"] = check.problem;
        std::fprintf(console.out, "%s\n", JsonLine(object).c_str());
    } else {
        // This block bypasses PrintLine, so the file name goes through ShownText here; a newline
        // in it would otherwise split the block.
        std::fprintf(console.out,
                     "File:        %s\nVersion:     %s\nBeta:        %u\nModel code:  %s\nFirmware:    %u bytes\n"
                     "CRC-32:      %s\n",
                     ShownText(options.file).c_str(), update::FirmwareVersionText(header).c_str(),
                     static_cast<unsigned>(header.beta), model.c_str(), static_cast<unsigned>(header.fileContent),
                     crcText.c_str());
        if (trailingBytes > 0)
            PrintLine(console.out, "Trailing:    " + std::to_string(trailingBytes) +
                                       " bytes after the firmware, not in the CRC-32 and never written");
        if (check.sample)
            std::fprintf(console.out, "Note:        a synthetic sample for --simulate, not firmware\n");
        PrintLine(console.out, "Verdict:     " + (check.Usable() ? std::string("accepted by this updater")
                                                                 : "refused: " + check.problem));
    }
    return check.status;
}

} // namespace cli
