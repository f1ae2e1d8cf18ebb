/*
 * Decides whether a file can serve as a firmware image for this gamepad, going from the cheapest
 * question to the most specific: does it open, has it a size, is there a whole header, does the
 * header look like an image at all, and does what it announces fit the model and the file. The
 * first failure ends the check with a status and one line for the user. FileUnreadable covers
 * files that cannot be read or are cut short, FileRefused those whose content is wrong.
 */
#include "cli/ImageCheck.h"

#include <array>
#include <cstdio>

#include "cli/HexText.h"
#include "platform/sys/Utf8Path.h"
#include "update/FirmwareHeader.h"

namespace cli {

namespace {

// Takes the check by value and returns it, so whatever was learned before the failure, such as the
// file's size or header, still reaches the caller.
ImageCheck Problem(ImageCheck check, ExitStatus status, std::string problem)
{
    check.status = status;
    check.problem = std::move(problem);
    return check;
}

// Why `name` did not open, in the user's terms; the system's own reason
// where ours would guess.
std::string OpenProblemText(const std::string& name, const platform::sys::OpenResult& result)
{
    using platform::sys::OpenProblem;
    switch (result.problem) {
    case OpenProblem::NotFound:
        return name + " does not exist.";
    case OpenProblem::Folder:
        return name + " is a folder, not a firmware image.";
    case OpenProblem::NotRegularFile:
        return name + " is not a regular file but a device, pipe or socket; choose a firmware image file.";
    case OpenProblem::PermissionDenied:
        return "Cannot open " + name + " for reading; check its permissions.";
    case OpenProblem::None:
    case OpenProblem::Other:
        break;
    }
    return "Cannot open " + name + ": " + result.systemReason + ".";
}

} // namespace

// `file` is the path that is opened, while `name` appears only in messages. `image` belongs to the
// caller and is not closed here.
ImageCheck CheckImage(const std::string& file, update::FirmwareFile& image, const std::string& name)
{
    ImageCheck check;
    if (!image.Open(platform::sys::PathFromUtf8(file)))
        return Problem(check, ExitStatus::FileUnreadable, OpenProblemText(name, image.LastOpenResult()));
    const auto size = image.Size();
    if (!size)
        return Problem(check, ExitStatus::FileUnreadable, "Cannot read " + name + ".");
    check.fileBytes = *size;

    std::array<std::uint8_t, update::FIRMWARE_HEADER_SIZE> headerBytes{};
    // No value means the read failed; a count below the header's size means the file ended early.
    // A file of 10 bytes gets the message with "10 bytes".
    const auto read = update::ReadAt(image, 0, headerBytes.data(), headerBytes.size());
    if (!read)
        return Problem(check, ExitStatus::FileUnreadable, "Cannot read " + name + ".");
    if (*read < update::FIRMWARE_HEADER_SIZE)
        return Problem(check, ExitStatus::FileUnreadable,
                       name + " is too short for a firmware image: " + std::to_string(*read) +
                           " bytes, where its header alone takes 28.");
    check.header = update::zr_firmware_header::Parse(headerBytes);
    // Asked before the single faults, so that an unrelated file is not reported as firmware for
    // whatever model its bytes happen to spell. On this return the header is filled in but
    // headerRead is not set.
    if (update::IsNoImage(check.header, check.fileBytes))
        return Problem(check, ExitStatus::FileRefused,
                       name + " is not a firmware image for this gamepad: its first bytes name neither its model " +
                           "nor a length the file holds. Choose the image made for it.");
    check.headerRead = true;
    // Set ahead of the switch, so a refused image also tells whether it is a sample.
    check.sample = update::IsSampleImage(check.header);

    switch (update::FaultOfImage(check.header, check.fileBytes)) {
    case update::ImageFault::WrongModel:
        return Problem(check, ExitStatus::FileRefused,
                       name + " is firmware for model " + HexText(check.header.pid) + ", not for this gamepad (" +
                           HexText(update::TARGET_GAMEPAD_TYPE) + "). Choose the image made for it.");
    case update::ImageFault::Empty:
        return Problem(check, ExitStatus::FileRefused, name + " holds no firmware: its header announces 0 bytes.");
    // The shift by 20 turns bytes into whole MiB: 3145728 >> 20 gives 3.
    case update::ImageFault::TooLarge:
        return Problem(check, ExitStatus::FileRefused,
                       name + " announces " + std::to_string(check.header.fileContent) +
                           " firmware bytes, more than the " + std::to_string(update::MAX_FIRMWARE_BYTES >> 20) +
                           " MiB this updater writes to any gamepad. Choose the image made for it.");
    // Unlike the other faults here this is FileUnreadable, since a new download may cure it. A
    // whole header was read above, so its size can be subtracted: a 528-byte file with a 28-byte
    // header leaves 500 bytes.
    case update::ImageFault::Truncated:
        return Problem(check, ExitStatus::FileUnreadable,
                       name + " is truncated: its header announces " + std::to_string(check.header.fileContent) +
                           " firmware bytes, but only " +
                           std::to_string(check.fileBytes - update::FIRMWARE_HEADER_SIZE) +
                           " follow it. Download the image again.");
    case update::ImageFault::SizeUnknown: // the size was read above
    case update::ImageFault::None:
        break;
    }
    return check;
}

} // namespace cli
