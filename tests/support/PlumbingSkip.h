#pragma once
// A test of the real plumbing (FUSE nodes, umockdev test beds, Wine's HID
// stack) that this machine cannot run. On a developer's machine that lacks a
// piece it is skipped, with the reason; under CI (CI=true) it fails instead,
// since a skipped run would pass without the plumbing tested.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// Whether a test that cannot run fails rather than skips.
inline bool MissingPlumbingFails()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// Ends the running test for want of `reason` (a string): a skip, or under CI
// a failure.
#define SKIP_WITHOUT_PLUMBING(reason)                                                                                  \
    do {                                                                                                               \
        if (MissingPlumbingFails())                                                                                    \
            GTEST_FAIL() << "cannot run under CI=true: " << (reason);                                                  \
        GTEST_SKIP() << (reason);                                                                                      \
    } while (false)
