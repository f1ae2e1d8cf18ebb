#pragma once
// A file a command writes as a record of its run. It is a new regular file,
// or, when replacing is allowed, an existing one emptied. A symbolic link at
// the last component is never followed: it could send the record anywhere.
// A FIFO, a socket, a folder, a block device and a terminal are refused:
// opening a FIFO waits for a reader, and a terminal would get the record
// torn into the command's own output. A character device that is not a
// terminal (/dev/null, /dev/full) is taken as it is: it neither waits nor
// has contents to lose. Nothing here ever waits: the descriptor stays
// non-blocking, so a device that would block fails the write instead.

#include <filesystem>
#include <string>

#include "platform/sys/OwnedFile.h"

namespace platform::sys {

enum class WriteProblem {
    None,
    Exists,         // a regular file, kept since replacing was not allowed
    Link,           // a symbolic link at the last component
    NotRegularFile, // a FIFO, socket, folder, block device, terminal, ...
    Other,          // see the system's reason
};

struct WrittenFile {
    OwnedFile file; // open for writing when `problem` is None
    WriteProblem problem = WriteProblem::None;
    std::string systemReason; // the system's own words, without a final period; empty when opened
};

// Text: lines end as the system ends them (CR LF on Windows); Bytes: as written.
enum class WrittenAs { Text, Bytes };

WrittenFile CreateWrittenFile(const std::filesystem::path& path, bool replace, WrittenAs content);

} // namespace platform::sys
