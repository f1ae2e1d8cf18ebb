#pragma once
// What FUSE nodes in tests need of the machine.

#include <string>

// Why this process cannot serve FUSE nodes (root and /dev/fuse are needed),
// or empty when it can.
std::string FuseUnavailableReason();

// Moves the calling thread, and the threads it starts from now on, into a
// mount namespace of its own whose mounts propagate nowhere: a test's mounts
// stay invisible to the machine and vanish with the process whatever happens.
// Empty on success, else why not.
std::string EnterPrivateMountNamespace();
