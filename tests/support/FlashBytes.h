#pragma once
// Byte patterns for flash contents: erased flash, and data unlike both erased
// flash and its neighbours.

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> Erased(std::size_t length)
{
    return std::vector<std::uint8_t>(length, 0xFF);
}

// first, first + step, first + 2 step, ... modulo 256.
inline std::vector<std::uint8_t> Counting(std::size_t length, std::uint8_t first = 1, std::uint8_t step = 3)
{
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<std::uint8_t>(first + i * step);
    return data;
}
