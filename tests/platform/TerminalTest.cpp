#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/sys/Terminal.h"

namespace {

#ifdef _WIN32
constexpr const char* NULL_DEVICE = "NUL";
#else
constexpr const char* NULL_DEVICE = "/dev/null";
#endif

TEST(Terminal, NeitherTheNullDeviceNorAFileIsATerminal)
{
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // NUL is a character device on Windows, which the C runtime's isatty
    // takes for a console: progress redrawn there would be lost output.
    const std::unique_ptr<std::FILE, Closer> nullDevice(std::fopen(NULL_DEVICE, "w"));
    ASSERT_TRUE(nullDevice);
    EXPECT_FALSE(platform::sys::IsTerminal(nullDevice.get()));
    const std::unique_ptr<std::FILE, Closer> file(std::tmpfile());
    ASSERT_TRUE(file);
    EXPECT_FALSE(platform::sys::IsTerminal(file.get()));
}

} // namespace
