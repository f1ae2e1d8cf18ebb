#pragma once
// The model codes of the gamepads this updater talks to, as the gamepad
// reports them in answer to CMD_DEVICE_INFO.

#include <array>
#include <cstdint>
#include <optional>

#include "update/UpdateProtocol.h"

inline constexpr std::array<std::uint16_t, 3> ACCEPTED_MODEL_CODES{0x1C41, 0x1C42, 0x1C43};

bool IsAcceptedModelCode(std::uint16_t gamepadType);

// How often a gamepad is asked for its model code before it counts as not
// answering: the dialog's presence probe asks this many times whatever the
// first answer is, the command line until one comes.
inline constexpr int MODEL_QUERIES = 10;

// Asks up to `attempts` times; the first answer, or nothing when none came.
std::optional<std::uint16_t> QueryModelCode(UpdateProtocol& protocol, int attempts);
