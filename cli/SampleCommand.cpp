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
#include "platform/sys/WrittenFile.h"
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
    // A device would not keep the image (a link to one is refused below).
    const auto existing = std::filesystem::symlink_status(path, ignored);
    if (std::filesystem::is_character_file(existing))
        return CannotWrite(console, name + " is not a regular file; it is not overwritten.");

    platform::sys::WrittenFile written =
        platform::sys::CreateWrittenFile(path, options.force, platform::sys::WrittenAs::Bytes);
    switch (written.problem) {
    case platform::sys::WriteProblem::None:
        break;
    case platform::sys::WriteProblem::Exists:
        return CannotWrite(console, name + " already exists; add --force to overwrite it.");
    case platform::sys::WriteProblem::Link:
        return CannotWrite(console, name + " is a symbolic link, which is not followed; name the file itself.");
    case platform::sys::WriteProblem::NotRegularFile:
        return CannotWrite(console, name + " is not a regular file; it is not overwritten.");
    case platform::sys::WriteProblem::Other:
        return CannotWrite(console, "Cannot write " + name + ": " + written.systemReason + ".");
    }
    update::SampleImageStream image({.imageBytes = options.sampleBytes, .pid = options.sampleModel});
    if (const auto reason = WriteImage(std::move(written.file), image)) {
        // A cut image is of no use; whatever else stands there now is not ours.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
            std::filesystem::remove(path, ignored);
        return CannotWrite(console, "Cannot write " + name + ": " + *reason + ".");
    }
    PrintLine(console.out,
              "Wrote " + name + ": a synthetic " + std::to_string(options.sampleBytes) + "-byte image for --simulate.");
    return ExitStatus::Success;
}

} // namespace cli
