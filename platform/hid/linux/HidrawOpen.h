#pragma once
// Opening a hidraw node for one kind of access, and holding it for one updater.

#include <string>

#include "platform/hid/HidBackend.h"

namespace platform::hid::hidraw {

// open() flags per access. Read-only handles are non-blocking: their reads
// wait in poll(), and a read() then never blocks past the caller's time-out.
int OpenFlagsFor(Access access);

// What an errno of open() means to the caller.
OpenError OpenErrorFromErrno(int error);

OpenResult OpenHidraw(const std::string& path, Access access);

// Holds the node for one updater with an exclusive, non-blocking lock on it.
ClaimResult ClaimHidraw(const std::string& path);

} // namespace platform::hid::hidraw
