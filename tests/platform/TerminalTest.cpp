/*
 * Checks how output is told apart from a terminal and how many columns it is given. The streams
 * used are the null device and temporary files, so the results do not depend on where the tests
 * run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "ColumnsVariable.h"
#include "platform/sys/OwnedFile.h"
#include "platform/sys/Terminal.h"

namespace {

#ifdef _WIN32
constexpr const char* NULL_DEVICE = "NUL";
#else
constexpr const char* NULL_DEVICE = "/dev/null";
#endif

TEST(Terminal, NeitherTheNullDeviceNorAFileIsATerminal)
{
    // NUL is a character device on Windows, which the C runtime's isatty
    // takes for a console: progress redrawn there would be lost output.
    const platform::sys::OwnedFile nullDevice(std::fopen(NULL_DEVICE, "w"));
    ASSERT_TRUE(nullDevice);
    EXPECT_FALSE(platform::sys::IsTerminal(nullDevice.get()));
    const platform::sys::OwnedFile file(std::tmpfile());
    ASSERT_TRUE(file);
    EXPECT_FALSE(platform::sys::IsTerminal(file.get()));
}

TEST(Terminal, OutputThatIsNoTerminalIsAsWideAsColumnsSaysElseEighty)
{
    const platform::sys::OwnedFile file(std::tmpfile());
    ASSERT_TRUE(file);
    {
        // Each value has a block of its own, so no two settings overlap.
        const ColumnsVariable columns("123");
        EXPECT_EQ(platform::sys::TerminalColumns(file.get()), 123);
    }
    {
        // Text that is not a number is passed over and the width falls back to 80, as it does for
        // a null value.
        const ColumnsVariable columns("wide");
        EXPECT_EQ(platform::sys::TerminalColumns(file.get()), 80);
    }
    {
        const ColumnsVariable columns(nullptr);
        EXPECT_EQ(platform::sys::TerminalColumns(file.get()), 80);
    }
}

} // namespace
