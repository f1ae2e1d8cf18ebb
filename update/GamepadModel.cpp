/*
 * Asks a gamepad for its 16-bit model code through UpdateProtocol, once or several times, and
 * checks what comes back against ACCEPTED_MODEL_CODES.
 */
#include "update/GamepadModel.h"

#include <algorithm>

#include "update/ByteOrder.h"

namespace update {

bool IsAcceptedModelCode(std::uint16_t gamepadType)
{
    return std::find(ACCEPTED_MODEL_CODES.begin(), ACCEPTED_MODEL_CODES.end(), gamepadType) !=
           ACCEPTED_MODEL_CODES.end();
}

ModelAnswers QueryModelCode(UpdateProtocol& protocol, int attempts, ModelQueries queries)
{
    ModelAnswers answers;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::uint8_t answer[2] = {};
        if (!protocol.ReadDeviceInfo(answer, sizeof answer))
            continue;
        const std::uint16_t model = LoadLe16(answer);
        // The first answer sticks while `accepted` can still turn true later, so under All `first`
        // may hold a code that is not itself accepted.
        answers.first = answers.first.value_or(model);
        answers.accepted = answers.accepted || IsAcceptedModelCode(model);
        if (queries == ModelQueries::UntilAnswered)
            break;
    }
    return answers;
}

} // namespace update
