// Whole image files as korvan-flash checks them before any gamepad is
// touched: whatever the bytes, the check ends in a verdict with a one-line
// problem when the image is not usable, and an image it accepts holds all the
// firmware its header announces.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "TempFile.h"
#include "cli/ImageCheck.h"
#include "platform/sys/Utf8Path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TempFile file(std::vector<std::uint8_t>(data, data + size));
    update::FirmwareFile image;
    const std::string name = platform::sys::Utf8FromPath(file.Path());
    const cli::ImageCheck check = cli::CheckImage(name, image, name);
    FuzzCheck(check.Usable() == check.problem.empty(), "a check names a problem exactly when the image is refused");
    FuzzCheck(check.problem.find('\n') == std::string::npos, "the problem is one line");
    if (!check.Usable())
        return 0;
    FuzzCheck(check.fileBytes == size, "the check measured the whole file");
    FuzzCheck(check.header.pid == update::TARGET_GAMEPAD_TYPE, "an accepted image is for this gamepad");
    FuzzCheck(check.header.fileContent > 0, "an accepted image holds firmware");
    std::uint8_t lastByte = 0;
    const auto read =
        update::ReadAt(image, update::FileOffsetOfFlashOffset(0, check.header.fileContent - 1), &lastByte, 1);
    FuzzCheck(read && *read == 1, "the last firmware byte an accepted image announces can be read");
    return 0;
}
