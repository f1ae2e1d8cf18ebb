#include "cli/PathClashes.h"

#include "platform/sys/FileIdentity.h"
#include "platform/sys/Utf8Path.h"

namespace cli {

namespace {

// The same name, or two names of one existing file (by the system's
// identity of it, not by spelling).
bool SameFile(const std::string& first, const std::string& second)
{
    return first == second ||
           platform::sys::SameFileOrDevice(platform::sys::PathFromUtf8(first), platform::sys::PathFromUtf8(second));
}

} // namespace

std::string PathClash(const Options& options)
{
    if (options.command != Command::Update)
        return {};
    if (options.traceFile && SameFile(*options.traceFile, options.file))
        return "--trace " + *options.traceFile + " is the image " + options.file +
               " itself: the transcript would overwrite it. Name another file.";
    for (std::size_t later = 1; later < options.devices.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (SameFile(options.devices[earlier], options.devices[later]))
                return "--device " + options.devices[later] + " names the same gamepad as --device " +
                       options.devices[earlier] + ".";
    return {};
}

} // namespace cli
