#include "platform/sys/RegularFile.h"

namespace platform::sys {

std::optional<std::size_t> RegularFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const
{
    if (!IsOpen())
        return std::nullopt;
    // A read may bring fewer bytes than asked before the end of the file.
    std::size_t done = 0;
    while (done < length) {
        const auto count = ReadOnceAt(offset + done, buffer + done, length - done);
        if (!count)
            return std::nullopt;
        if (*count == 0)
            break;
        done += *count;
    }
    return done;
}

} // namespace platform::sys
