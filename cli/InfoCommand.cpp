#include <cstdio>

#include "cli/Commands.h"
#include "cli/HexText.h"
#include "cli/ImageCheck.h"
#include "cli/Json.h"
#include "update/FileCrc.h"

ExitStatus RunInfo(const Options& options, const Console& console)
{
    CFirmwareFile image;
    const ImageCheck check = CheckImage(options.file, image);
    if (!check.headerRead) {
        std::fprintf(console.err, "korvan-flash: %s\n", check.problem.c_str());
        return check.status;
    }
    const auto crc = FileCrc(image);
    const zr_firmware_header& header = check.header;
    const std::string model = HexText(header.pid);
    const std::string crcText = crc ? FileCrcText(*crc) : "unreadable";

    if (options.output == OutputStyle::Json) {
        JsonObject object;
        object.Add("file", options.file)
            .Add("version", FirmwareVersionText(header))
            .Add("beta", std::uint64_t{header.beta})
            .Add("model", model)
            .Add("firmwareBytes", std::uint64_t{header.fileContent})
            .Add("fileBytes", check.fileBytes)
            .Add("crc32", crcText)
            .Add("sample", check.sample)
            .Add("accepted", check.Usable());
        if (!check.Usable())
            object.Add("problem", check.problem);
        std::fprintf(console.out, "%s\n", object.Text().c_str());
    } else {
        std::fprintf(console.out,
                     "File:        %s\nVersion:     %s\nBeta:        %u\nModel code:  %s\nFirmware:    %u bytes\n"
                     "CRC-32:      %s\n",
                     options.file.c_str(), FirmwareVersionText(header).c_str(), static_cast<unsigned>(header.beta),
                     model.c_str(), static_cast<unsigned>(header.fileContent), crcText.c_str());
        if (check.sample)
            std::fprintf(console.out, "Note:        a synthetic sample for --simulate, not firmware\n");
        std::fprintf(console.out, "Verdict:     %s\n",
                     check.Usable() ? "accepted by this updater" : ("refused: " + check.problem).c_str());
    }
    return check.status;
}
