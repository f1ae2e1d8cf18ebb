#pragma once
// The command line's documented exit statuses.

namespace cli {

enum class ExitStatus : int {
    Success = 0,      // done as asked: every gamepad updated, listed or asked, the sample written
    DeviceFailed = 1, // the update failed on the gamepad
    Usage = 2,
    FileUnreadable = 3, // missing, unreadable or malformed image file
    FileRefused = 4,    // another model's image, no image bytes, does not fit
    NoGamepad = 5,
    NoPermission = 6,
    CannotWrite = 7,   // a file the command writes (sample, --trace) cannot be written
    Busy = 8,          // another program is updating the gamepad
    Interrupted = 130, // stopped by Ctrl-C or a termination request
};

inline int ExitCode(ExitStatus status)
{
    return static_cast<int>(status);
}

} // namespace cli
