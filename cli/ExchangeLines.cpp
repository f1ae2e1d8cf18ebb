/*
 * Words each exchange with the gamepad as one line of text and prints it. OnExchange receives a
 * finished record, and ExchangeLine joins what was asked (Request), how it ended (Outcome), the
 * number of reads and the time taken. The object adds only the device prefix chosen at
 * construction, so ExchangeLine gives the same text for the same record whichever gamepad it came
 * from.
 */
#include "cli/ExchangeLines.h"

#include <cstdint>
#include <cstdio>

#include "cli/HexText.h"
#include "cli/OutputLines.h"
#include "update/CommandFrame.h"

namespace cli {

namespace {

std::string Where(std::uint32_t address, std::uint32_t bytes)
{
    return " at " + HexText(address, 8) + ", " + std::to_string(bytes) + " bytes";
}

// The region is named in the request's payload, not in its address.
std::string RegionChecksumRequest(std::span<const std::uint8_t> payload)
{
    // Decode gets a bare pointer and no length, so a payload too short for a query must be turned
    // away first; the line then goes without address and size.
    if (payload.size() < update::RegionQuery::BYTES)
        return "region checksum";
    const update::RegionQuery query = update::RegionQuery::Decode(payload.data());
    return "region checksum" + Where(query.region_offset, query.region_length);
}

// The command and what it is about: the block, chunk or region.
std::string Request(const update::ExchangeRecord& record)
{
    switch (record.command) {
    case update::CMD_ERASE_BLOCK:
        return "erase block" + Where(record.address, record.size);
    case update::CMD_WRITE_DATA:
        // A chunk's size is that of the data sent, while an erase carries no such data and takes
        // its size from the record.
        return "write chunk" + Where(record.address, static_cast<std::uint32_t>(record.payload.size()));
    case update::CMD_REGION_CRC:
        return RegionChecksumRequest(record.payload);
    case update::CMD_FLASH_LAYOUT:
        return "flash layout";
    case update::CMD_SAVE_HEAD:
        return "save head";
    case update::CMD_END_UPDATE:
        return "end update";
    case update::CMD_DEVICE_INFO:
        return "model code";
    default:
        // A command without a case here still gets a line, with its number in hex.
        return "command " + HexText(record.command);
    }
}

std::string Outcome(const update::ExchangeRecord& record)
{
    switch (record.fault) {
    case update::ExchangeFault::None:
        return "answered";
    case update::ExchangeFault::Silent:
        return "no answer";
    case update::ExchangeFault::NotTaken:
        return "the request was not taken";
    case update::ExchangeFault::Unexpected:
        return "no report echoed the command";
    case update::ExchangeFault::NonZeroReplyType:
        return "echoed with reply type " + HexText(record.replyType);
    case update::ExchangeFault::Lost:
        return "the gamepad is gone";
    }
    // Reached only by a value that none of the cases names.
    return "unknown";
}

std::string Milliseconds(std::chrono::steady_clock::duration took)
{
    char text[32];
    // Converting to a floating-point duration keeps the fraction: 12400 microseconds print as
    // "12.4 ms".
    std::snprintf(text, sizeof text, "%.1f ms", std::chrono::duration<double, std::milli>(took).count());
    return text;
}

} // namespace

std::string ExchangeLine(const update::ExchangeRecord& record)
{
    std::string line = Request(record) + ": " + Outcome(record) + ", " + std::to_string(record.reads) +
                       (record.reads == 1 ? " read, " : " reads, ") + Milliseconds(record.took);
    if (record.discarded > 0)
        line += ", " + std::to_string(record.discarded) + " unread reports dropped first";
    return line;
}

ExchangeLines::ExchangeLines(std::FILE* err, std::string device)
    : m_err(err), m_prefix(device.empty() ? device : device + ": ")
{
}

void ExchangeLines::OnExchange(const update::ExchangeRecord& record)
{
    PrintLine(m_err, m_prefix + ExchangeLine(record));
}

} // namespace cli
