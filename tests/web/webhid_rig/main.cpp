// korvan-webhid-rig: runs a command (headless Chromium) where an emulated
// gamepad is a real HID device to WebHID. See RigUsage.

#include <csignal>
#include <cstdio>
#include <span>

#include "RigOptions.h"
#include "SignalDescriptor.h"
#include "WebHidRig.h"

int main(int argc, char** argv)
{
    // First of all: the test bed and the FUSE node start threads.
    const SignalDescriptor signals({SIGTERM, SIGINT, SIGHUP});
    const RigOptionsParse parsed = ParseRigOptions(std::span<const char* const>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "korvan-webhid-rig: %s\n%s", parsed.error.c_str(), RigUsage().c_str());
        return RIG_USAGE;
    }
    return RunWebHidRig(*parsed.options, signals);
}
