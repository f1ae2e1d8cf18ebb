#pragma once
// A file of the source tree, read whole: what the build takes from it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/sys/Utf8Path.h"

// `path` is relative to the source tree.
inline std::string SourceFileBytes(const std::string& path)
{
    std::ifstream in(platform::sys::PathFromUtf8(KORVAN_SOURCE_DIR "/" + path), std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
