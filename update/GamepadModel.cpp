#include "update/GamepadModel.h"

#include <algorithm>

#include "update/ByteOrder.h"

bool IsAcceptedModelCode(std::uint16_t gamepadType)
{
    return std::find(ACCEPTED_MODEL_CODES.begin(), ACCEPTED_MODEL_CODES.end(), gamepadType) !=
           ACCEPTED_MODEL_CODES.end();
}

std::optional<std::uint16_t> QueryModelCode(UpdateProtocol& protocol, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::uint8_t answer[2] = {};
        if (protocol.ReadDeviceInfo(answer, sizeof answer))
            return LoadLe16(answer);
    }
    return std::nullopt;
}
