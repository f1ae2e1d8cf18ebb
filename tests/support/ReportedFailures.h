#pragma once
// Runs a check and keeps the failures it reports from the running test, so
// that a test can assert that a check finds a fault.

#include <gtest/gtest-spi.h>

#include <functional>
#include <string>

// The messages of the failures `check` reports on this thread, one a line.
inline std::string FailuresOf(const std::function<void()>& check)
{
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    std::string messages;
    for (int i = 0; i < results.size(); ++i)
        messages += std::string(results.GetTestPartResult(i).message()) + "\n";
    return messages;
}
