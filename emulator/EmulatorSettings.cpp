#include "emulator/EmulatorSettings.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

#include "emulator/SettingsValues.h"
#include "update/CommandFrame.h"

namespace emulator {

namespace {

constexpr std::uint64_t MAX_U32 = 0xFFFFFFFF;
constexpr std::uint64_t ADDRESS_SPACE = MAX_U32 + 1;

constexpr NumberRange MODEL_RANGE{0, 0xFFFF, NumberForm::Hex};
// A frame number beyond the frames of the largest image never comes.
constexpr NumberRange FRAME_RANGE{1, 1'000'000, NumberForm::Decimal};
constexpr NumberRange BITFLIP_RANGE{0, MAX_FLASH_BYTES - 1, NumberForm::Hex};
// Device and wire times: a minute is far beyond any time-out of the updater.
constexpr DecimalRange DEVICE_MILLISECONDS{0, 60'000};
// A day, the longest --wait: "never, while anyone waits".
constexpr DecimalRange PLUG_MILLISECONDS{0, 86'400'000};

struct CommandName {
    std::string_view name;
    std::uint16_t command;
};
constexpr std::array COMMAND_NAMES{
    CommandName{"info", CMD_DEVICE_INFO},  CommandName{"layout", CMD_FLASH_LAYOUT},
    CommandName{"erase", CMD_ERASE_BLOCK}, CommandName{"write", CMD_WRITE_DATA},
    CommandName{"crc", CMD_REGION_CRC},    CommandName{"save-head", CMD_SAVE_HEAD},
    CommandName{"end", CMD_END_UPDATE},
};

struct SizeKey {
    std::string_view key;
    std::uint32_t EmulatorSettings::*field;
    NumberRange range;
    std::string_view help;
};
constexpr std::array SIZE_KEYS{
    SizeKey{"start", &EmulatorSettings::startOffset, {0, MAX_U32, NumberForm::Size},
            "start offset in the flash layout"},
    SizeKey{"block", &EmulatorSettings::blockSize, {1, MAX_FLASH_BYTES, NumberForm::Size},
            "block size the flash layout reports"},
    SizeKey{"flash", &EmulatorSettings::flashSize, {1, MAX_FLASH_BYTES, NumberForm::Size},
            "size of the updated flash area"},
};

struct MillisecondsKey {
    std::string_view key;
    double EmulatorSettings::*field;
    DecimalRange range;
    std::string_view help;
};
constexpr std::array MILLISECONDS_KEYS{
    MillisecondsKey{"frame-ms", &EmulatorSettings::frameMs, DEVICE_MILLISECONDS, "USB frame time, each way"},
    MillisecondsKey{"erase-ms", &EmulatorSettings::eraseMs, DEVICE_MILLISECONDS, "device time per erase"},
    MillisecondsKey{"write-ms", &EmulatorSettings::writeMs, DEVICE_MILLISECONDS, "device time per write chunk"},
    MillisecondsKey{"late-ms", &EmulatorSettings::lateMs, DEVICE_MILLISECONDS, "extra delay of a late answer"},
    MillisecondsKey{"plug-after-ms", &EmulatorSettings::plugAfterMs, PLUG_MILLISECONDS,
                    "connect the gamepad this late"},
};

struct FaultKey {
    std::string_view key;
    FaultKind kind;
    std::string_view help;
};
constexpr std::array FAULT_KEYS{
    FaultKey{"drop", FaultKind::Drop, "lose the Nth frame of CMD: nothing done, no answer"},
    FaultKey{"mute", FaultKind::Mute, "from the Nth frame of CMD on, do and answer nothing"},
    FaultKey{"garbage", FaultKind::Garbage, "carry out the Nth frame of CMD, answer garbage"},
    FaultKey{"late", FaultKind::Late, "carry out the Nth frame of CMD, answer late-ms late"},
    FaultKey{"unplug", FaultKind::Unplug, "unplug during the Nth frame of CMD"},
    FaultKey{"refuse", FaultKind::Refuse, "refuse the Nth frame of CMD: nothing done, a refusal answered"},
};

constexpr std::string_view MODEL_KEY = "model";
constexpr std::string_view BITFLIP_KEY = "bitflip";
constexpr std::string_view ACCESS_KEY = "access";

template <typename Table>
auto FindKey(const Table& table, std::string_view key)
{
    return std::find_if(table.begin(), table.end(), [key](const auto& entry) { return entry.key == key; });
}

std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string ItemError(std::string_view item, std::string_view message)
{
    return "\"" + std::string(item) + "\": " + std::string(message);
}

std::string KnownKeys()
{
    std::string keys(MODEL_KEY);
    for (const auto& entry : SIZE_KEYS)
        keys += ", " + std::string(entry.key);
    for (const auto& entry : MILLISECONDS_KEYS)
        keys += ", " + std::string(entry.key);
    for (const auto& entry : FAULT_KEYS)
        keys += ", " + std::string(entry.key);
    return keys + ", " + std::string(BITFLIP_KEY) + ", " + std::string(ACCESS_KEY);
}

std::string KnownCommands()
{
    std::string names;
    for (const CommandName& entry : COMMAND_NAMES)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

// Collects items one by one; the checks that relate several items come last.
class SettingsParser {
public:
    // An error message, or empty when the item was taken.
    std::string Apply(std::string_view item)
    {
        if (item.empty())
            return "empty item (a comma too many?)";
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return ItemError(item, "expected key=value");
        const std::string_view key = Trim(item.substr(0, equals));
        const std::string_view value = Trim(item.substr(equals + 1));

        if (key == MODEL_KEY)
            return ApplyModel(item, value);
        if (const auto entry = FindKey(SIZE_KEYS, key); entry != SIZE_KEYS.end())
            return ApplySize(item, *entry, value);
        if (const auto entry = FindKey(MILLISECONDS_KEYS, key); entry != MILLISECONDS_KEYS.end())
            return ApplyMilliseconds(item, *entry, value);
        if (const auto entry = FindKey(FAULT_KEYS, key); entry != FAULT_KEYS.end())
            return ApplyFault(item, entry->kind, value);
        if (key == BITFLIP_KEY)
            return ApplyBitflip(item, value);
        if (key == ACCESS_KEY)
            return ApplyAccess(item, value);
        return "unknown key \"" + std::string(key) + "\" (known: " + KnownKeys() + ")";
    }

    std::string Validate() const
    {
        for (std::size_t i = 0; i < m_settings.bitflips.size(); ++i) {
            if (m_settings.bitflips[i] >= m_settings.flashSize)
                return ItemError(m_bitflipItems[i],
                                 "beyond the flash (" + std::to_string(m_settings.flashSize) + " bytes)");
        }
        if (static_cast<std::uint64_t>(m_settings.startOffset) + m_settings.flashSize > ADDRESS_SPACE)
            return ItemError(m_startItem, "the flash would end beyond the 4 GiB address space");
        return {};
    }

    EmulatorSettings Take() { return std::move(m_settings); }

private:
    // Settings other than faults and bit flips may be given once only.
    std::string TakeOnce(std::string_view item, std::string_view key)
    {
        if (std::find(m_onceKeysSeen.begin(), m_onceKeysSeen.end(), key) != m_onceKeysSeen.end())
            return ItemError(item, std::string(key) + " given more than once");
        m_onceKeysSeen.push_back(key);
        return {};
    }

    std::string ApplyModel(std::string_view item, std::string_view value)
    {
        if (std::string error = TakeOnce(item, MODEL_KEY); !error.empty())
            return error;
        const std::optional<std::uint64_t> model = ParseInRange(value, MODEL_RANGE);
        if (!model)
            return ItemError(item, "not a model code from " + RangeText(MODEL_RANGE));
        m_settings.model = static_cast<std::uint16_t>(*model);
        return {};
    }

    std::string ApplySize(std::string_view item, const SizeKey& entry, std::string_view value)
    {
        if (std::string error = TakeOnce(item, entry.key); !error.empty())
            return error;
        const std::optional<std::uint64_t> size = ParseInRange(value, entry.range);
        if (!size)
            return ItemError(item, "not a size from " + RangeText(entry.range));
        m_settings.*entry.field = static_cast<std::uint32_t>(*size);
        if (entry.field == &EmulatorSettings::startOffset)
            m_startItem = item;
        return {};
    }

    std::string ApplyMilliseconds(std::string_view item, const MillisecondsKey& entry, std::string_view value)
    {
        if (std::string error = TakeOnce(item, entry.key); !error.empty())
            return error;
        const std::optional<double> milliseconds = ParseInRange(value, entry.range);
        if (!milliseconds)
            return ItemError(item, "not a number of milliseconds from " + RangeText(entry.range));
        m_settings.*entry.field = *milliseconds;
        return {};
    }

    std::string ApplyFault(std::string_view item, FaultKind kind, std::string_view value)
    {
        const std::size_t at = value.find('@');
        if (at == std::string_view::npos)
            return ItemError(item, "expected COMMAND@FRAME");
        const std::string_view name = Trim(value.substr(0, at));
        const auto command = std::find_if(COMMAND_NAMES.begin(), COMMAND_NAMES.end(),
                                          [name](const CommandName& entry) { return entry.name == name; });
        if (command == COMMAND_NAMES.end())
            return ItemError(item, "unknown command \"" + std::string(name) + "\" (known: " + KnownCommands() + ")");
        const std::optional<std::uint64_t> frame = ParseInRange(Trim(value.substr(at + 1)), FRAME_RANGE);
        if (!frame)
            return ItemError(item, "frame number is not a number from " + RangeText(FRAME_RANGE));
        m_settings.faults.push_back(CommandFault{kind, command->command, static_cast<std::uint32_t>(*frame)});
        return {};
    }

    std::string ApplyBitflip(std::string_view item, std::string_view value)
    {
        const std::optional<std::uint64_t> offset = ParseInRange(value, BITFLIP_RANGE);
        if (!offset)
            return ItemError(item, "not a flash offset from " + RangeText(BITFLIP_RANGE));
        m_settings.bitflips.push_back(static_cast<std::uint32_t>(*offset));
        m_bitflipItems.push_back(item);
        return {};
    }

    std::string ApplyAccess(std::string_view item, std::string_view value)
    {
        if (std::string error = TakeOnce(item, ACCESS_KEY); !error.empty())
            return error;
        if (value != "granted" && value != "denied")
            return ItemError(item, "expected granted or denied");
        m_settings.accessDenied = value == "denied";
        return {};
    }

    EmulatorSettings m_settings;
    std::vector<std::string_view> m_onceKeysSeen;
    std::string_view m_startItem;
    std::vector<std::string_view> m_bitflipItems; // parallel to m_settings.bitflips
};

} // namespace

SettingsParseResult ParseEmulatorSettings(std::string_view text)
{
    SettingsParser parser;
    if (!Trim(text).empty()) {
        std::size_t itemStart = 0;
        while (true) {
            const std::size_t comma = text.find(',', itemStart);
            const std::string_view item =
                Trim(text.substr(itemStart, comma == std::string_view::npos ? std::string_view::npos : comma - itemStart));
            if (std::string error = parser.Apply(item); !error.empty())
                return {std::nullopt, std::move(error)};
            if (comma == std::string_view::npos)
                break;
            itemStart = comma + 1;
        }
    }
    if (std::string error = parser.Validate(); !error.empty())
        return {std::nullopt, std::move(error)};
    return {parser.Take(), {}};
}

std::string EmulatorSettingsHelp()
{
    const EmulatorSettings defaults;
    std::ostringstream help;
    const auto line = [&help](std::string_view key, std::string_view argument, std::string_view text) {
        help << "  " << std::left << std::setw(18) << (std::string(key) + "=" + std::string(argument)) << text
             << "\n";
    };
    const auto ranged = [](std::string_view text, const std::string& range, const std::string& fallback) {
        return std::string(text) + ", " + range + " (default " + fallback + ")";
    };
    help << "Emulated gamepad settings: comma-separated key=value items,\n"
         << "e.g. \"flash=512K,write-ms=0.2,drop=write@3\".\n";
    line(MODEL_KEY, "N",
         ranged("model code the device reports", RangeText(MODEL_RANGE), NumberText(defaults.model, MODEL_RANGE.form)));
    for (const SizeKey& entry : SIZE_KEYS)
        line(entry.key, "SIZE",
             ranged(entry.help, RangeText(entry.range), NumberText(defaults.*entry.field, entry.range.form)));
    for (const MillisecondsKey& entry : MILLISECONDS_KEYS)
        line(entry.key, "MS", ranged(entry.help, RangeText(entry.range), DecimalText(defaults.*entry.field)));
    for (const FaultKey& entry : FAULT_KEYS)
        line(entry.key, "CMD@N", entry.help);
    line(BITFLIP_KEY, "OFFSET", "a byte that reads back with bit 0 flipped, " + RangeText(BITFLIP_RANGE));
    line(ACCESS_KEY, "denied", "the system does not let the updater open the gamepad");
    help << "CMD: " << KnownCommands() << "; N from " << RangeText(FRAME_RANGE) << ".\n"
         << "Faults and bit flips may repeat; a bit flip lies inside the flash, and\n"
         << "start + flash within 4 GiB. Numbers are decimal or 0x hex; SIZE takes an\n"
         << "optional K or M suffix (KiB, MiB); MS is a decimal such as 0.5.\n";
    return help.str();
}

} // namespace emulator
