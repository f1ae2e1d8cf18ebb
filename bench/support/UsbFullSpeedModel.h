#pragma once
// The wire and device times the timed benchmarks give the emulated gamepad:
// one 64-byte report per USB full-speed frame each way, and a NOR flash's
// erase and program times.

inline constexpr double FRAME_MS = 1.0;
inline constexpr double ERASE_MS = 20.0; // a 4 KiB NOR sector
inline constexpr double WRITE_MS = 0.1;  // programming 46 bytes
