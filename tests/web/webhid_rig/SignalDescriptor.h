#pragma once
// Signals taken as data from a descriptor instead of by a handler. Blocking
// them is per thread and inherited: make this before any thread starts, so
// that no thread is left for the kernel to deliver them to. They stay blocked
// after it goes: one that comes while the rig winds up must not end it before
// it has cleaned up.

#include <initializer_list>

#include "platform/hid/linux/UniqueFd.h"

class SignalDescriptor {
public:
    explicit SignalDescriptor(std::initializer_list<int> numbers);

    bool IsValid() const { return m_fd.IsValid(); }
    // Polls readable while a signal is pending.
    int Fd() const { return m_fd.Get(); }
    // The pending signal's number; 0 when none is.
    int Take() const;

private:
    const platform::hid::hidraw::UniqueFd m_fd;
};
