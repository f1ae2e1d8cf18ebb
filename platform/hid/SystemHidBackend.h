#pragma once
// The HID backend of the machine the program runs on, for the programs to
// use: hidraw on Linux, SetupAPI and hid.dll on Windows.

#include <memory>

#include "platform/hid/HidBackend.h"

std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend();
