#pragma once
// The HID backend of the machine the program runs on, for the programs to
// use: hidraw on Linux, SetupAPI and hid.dll on Windows.

#include <memory>
#include <string>

#include "platform/hid/HidBackend.h"

// Null when the system's HID devices cannot be reached. `failure` then says
// why, in one sentence for the user, when this build has a backend for the
// system but the system did not give it what it needs; it stays empty when
// this build has no backend for the system.
std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend(std::string& failure);
