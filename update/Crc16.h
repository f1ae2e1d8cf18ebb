#pragma once
// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// XOR. Checks frame payloads and the flash regions the gamepad reports on.

#include <cstddef>
#include <cstdint>

namespace update {

// Over no bytes (length 0 or a null pointer) the result is 0xFFFF.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t length);

} // namespace update
