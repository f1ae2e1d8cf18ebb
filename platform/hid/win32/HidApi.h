#pragma once
// hid.dll's user-mode functions. mingw's hidsdi.h declares them without
// extern "C", so C++ would look for mangled names: every file of ours takes
// them from here.

#include <windows.h>

extern "C" {
#include <hidsdi.h>
}
