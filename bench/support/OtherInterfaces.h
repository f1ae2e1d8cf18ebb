#pragma once
// Interfaces of other devices (keyboards, mice, headsets) on an emulated bus,
// listed with their IDs, for benchmarks that put the gamepad behind them.

#include <cstdint>
#include <string>

#include "platform/hid/emulated/EmulatedHidBackend.h"

inline std::string OtherInterfacePath(int index)
{
    return "emulated/other-" + std::to_string(index);
}

inline void PlugOtherInterfaces(platform::hid::emulated::EmulatedHidBackend& backend, int count)
{
    for (int index = 0; index < count; ++index)
        backend.Plug(
            {OtherInterfacePath(index), {0x046D, static_cast<std::uint16_t>(0xC000 + index)}, true, true, nullptr});
}
