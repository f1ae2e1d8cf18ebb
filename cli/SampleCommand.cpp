#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Commands.h"
#include "cli/OutputLines.h"
#include "platform/sys/OwnedFile.h"
#include "platform/sys/Utf8Path.h"
#include "update/SampleImage.h"

namespace cli {

namespace {

// The system's words for the failure just seen.
std::string LastSystemReason()
{
    return std::generic_category().message(errno);
}

// Streams the image into `file` a block at a time and closes it: the
// system's reason when that fails.
std::optional<std::string> WriteImage(platform::sys::OwnedFile file, update::SampleImageStream& image)
{
    std::array<std::uint8_t, 64 * 1024> block;
    while (const std::size_t count = image.Next(block)) {
        if (std::fwrite(block.data(), 1, count, file.get()) != count)
            return LastSystemReason();
    }
    if (std::fclose(file.release()) != 0)
        return LastSystemReason();
    return std::nullopt;
}

ExitStatus CannotWrite(const Console& console, const std::string& message)
{
    PrintLine(console.err, ErrorLine(message));
    return ExitStatus::CannotWrite;
}

} // namespace

ExitStatus RunSample(const Options& options, const Console& console)
{
    const std::string& name = options.file;
    const std::filesystem::path path = platform::sys::PathFromUtf8(name);
    std::error_code ignored;
    const auto existing = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(existing) && !options.force)
        return CannotWrite(console, name + " already exists; add --force to overwrite it.");
    // A FIFO would wait for a reader, a device would not keep the image.
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing))
        return CannotWrite(console, name + " is not a regular file; it is not overwritten.");

    platform::sys::OwnedFile file(platform::sys::OpenFile(name, "wb"));
    if (!file) {
        const std::string reason = LastSystemReason();
        return CannotWrite(console, "Cannot write " + name + ": " + reason + ".");
    }
    update::SampleImageStream image({.imageBytes = options.sampleBytes, .pid = options.sampleModel});
    if (const auto reason = WriteImage(std::move(file), image)) {
        std::filesystem::remove(path, ignored); // a cut image is of no use
        return CannotWrite(console, "Cannot write " + name + ": " + *reason + ".");
    }
    PrintLine(console.out,
              "Wrote " + name + ": a synthetic " + std::to_string(options.sampleBytes) + "-byte image for --simulate.");
    return ExitStatus::Success;
}

} // namespace cli
