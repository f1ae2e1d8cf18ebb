#pragma once
// The model codes of the gamepads this updater talks to, as the gamepad
// reports them in answer to CMD_DEVICE_INFO.

#include <array>
#include <cstdint>
#include <optional>

#include "update/FirmwareHeader.h"
#include "update/UpdateProtocol.h"

namespace update {

inline constexpr std::array<std::uint16_t, 3> ACCEPTED_MODEL_CODES{static_cast<std::uint16_t>(TARGET_GAMEPAD_TYPE),
                                                                   0x1C42, 0x1C43};

bool IsAcceptedModelCode(std::uint16_t gamepadType);

// How often a gamepad is asked for its model code before it counts as not
// answering.
inline constexpr int MODEL_QUERIES = 10;

enum class ModelQueries {
    UntilAnswered, // stop at the first answer
    All,           // make every query whatever the answers (the dialog's presence probe)
};

// What a series of model queries brought.
struct ModelAnswers {
    std::optional<std::uint16_t> first; // nothing when no query was answered
    bool accepted = false;              // some answer was an accepted model code
};

// Asks up to `attempts` times, each query one request and one read.
ModelAnswers QueryModelCode(UpdateProtocol& protocol, int attempts, ModelQueries queries);

} // namespace update
