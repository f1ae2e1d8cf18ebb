#pragma once
// A property every input must keep. A broken one aborts, which libFuzzer
// reports as a crash and keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}
