#pragma once
// The rig around a web browser: in a mount namespace of its own, an emulated
// gamepad on a umockdev test bed and Chromium's policy granting it to a web
// origin; the command runs there until it ends, then everything is undone.

#include "RigOptions.h"
#include "SignalDescriptor.h"

// Exit statuses of the rig's own, beside the command's.
inline constexpr int RIG_FAILED = 1;
inline constexpr int RIG_USAGE = 2;
inline constexpr int RIG_COMMAND_NOT_STARTED = 127;
// This machine cannot host the rig (no root, /dev/fuse, mount namespace or
// Chromium policy folder): a test should skip, as the Linux HID tests do.
inline constexpr int RIG_CANNOT_HOST = 77;

// Runs the rig in this process and returns its exit status. Termination
// requests among `signals` (SIGTERM, SIGINT, SIGHUP) go on to the command.
int RunWebHidRig(const RigOptions& options, const SignalDescriptor& signals);
