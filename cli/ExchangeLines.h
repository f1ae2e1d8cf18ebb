#pragma once
// korvan-flash -vv: a line for each exchange with the gamepad, its command
// and what came of it, on the command's error stream.

#include <cstdio>
#include <string>

#include "update/ExchangeRecord.h"

namespace cli {

// "erase block at 0x00002000, 4096 bytes: answered, 1 read, 12.4 ms".
std::string ExchangeLine(const update::ExchangeRecord& record);

class ExchangeLines final : public update::ExchangeWatcher {
public:
    // `device`: the gamepad's path, which starts each line when several
    // gamepads are updated at once; "" for none.
    ExchangeLines(std::FILE* err, std::string device);

    void OnExchange(const update::ExchangeRecord& record) override;

private:
    std::FILE* const m_err;
    const std::string m_prefix;
};

} // namespace cli
