/*
 * Leaves the comparison to the standard library; a name that cannot be examined gives false
 * through the error code.
 */
#include "platform/sys/FileIdentity.h"

#include <system_error>

namespace platform::sys {

bool SameFileOrDevice(const std::filesystem::path& first, const std::filesystem::path& second)
{
    std::error_code notBoth;
    return std::filesystem::equivalent(first, second, notBoth) && !notBoth;
}

} // namespace platform::sys
