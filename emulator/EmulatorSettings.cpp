/*
 * Turns one line of key=value text into a settings object for each emulated gamepad, and produces
 * the key list and the help for that syntax. Parsing takes two passes: the first splits the text,
 * resolves keys and gamepad selectors and learns the count; the second hands the stored items to
 * one parser per gamepad, and each parser then checks the values that depend on one another. The
 * first failure ends the work, and its message travels up as a string in which empty means
 * success. Items are kept as views into the caller's text, so the text must outlive the parsers.
 */
#include "emulator/EmulatorSettings.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>
#include <variant>

#include "text/ControlBytes.h"
#include "text/HelpRows.h"
#include "text/NumberRanges.h"
#include "update/CommandFrame.h"

namespace emulator {

namespace {

constexpr std::uint64_t MAX_U32 = 0xFFFFFFFF;
// MAX_U32 is 64 bits wide so that this sum is 0x100000000; in 32 bits it would wrap to 0.
constexpr std::uint64_t ADDRESS_SPACE = MAX_U32 + 1;

constexpr text::NumberRange MODEL_RANGE{0, 0xFFFF, text::NumberForm::Hex};
// A frame number beyond the frames of the largest image never comes.
constexpr text::NumberRange FRAME_RANGE{1, 1'000'000, text::NumberForm::Decimal};
// This bound only fits the largest flash there can be. Whether an offset lies inside the flash a
// gamepad was really given is known once all items are in, so SettingsParser::Validate checks
// that.
constexpr text::NumberRange BITFLIP_RANGE{0, MAX_FLASH_BYTES - 1, text::NumberForm::Hex};
// Device and wire times: a minute is far beyond any time-out of the updater.
constexpr text::DecimalRange DEVICE_MILLISECONDS{0, 60'000};
// A day, the longest --wait: "never, while anyone waits".
constexpr text::DecimalRange PLUG_MILLISECONDS{0, 86'400'000};

struct CommandName {
    std::string_view name;
    std::uint16_t command;
};
// The names a fault item may put before its '@', matched exactly and with regard to case.
// KnownCommands lists them for errors and help, so a row added here can be parsed and is
// documented at once.
constexpr std::array COMMAND_NAMES{
    CommandName{"info", update::CMD_DEVICE_INFO},  CommandName{"layout", update::CMD_FLASH_LAYOUT},
    CommandName{"erase", update::CMD_ERASE_BLOCK}, CommandName{"write", update::CMD_WRITE_DATA},
    CommandName{"crc", update::CMD_REGION_CRC},    CommandName{"save-head", update::CMD_SAVE_HEAD},
    CommandName{"end", update::CMD_END_UPDATE},
};

// A row ties a key to the member that takes its value, so one ApplyKey overload serves the whole
// table and a new size needs only a new row. The range must stay within 32 bits, because the
// parsed 64-bit number is cast down when it is stored.
struct SizeKey {
    std::string_view key;
    std::uint32_t EmulatorSettings::*field;
    text::NumberRange range;
    std::string_view help;
};
constexpr std::array SIZE_KEYS{
    SizeKey{"start",
            &EmulatorSettings::startOffset,
            {0, MAX_U32, text::NumberForm::Size},
            "start offset in the flash layout"},
    SizeKey{"block",
            &EmulatorSettings::blockSize,
            {1, MAX_FLASH_BYTES, text::NumberForm::Size},
            "block size the flash layout reports"},
    SizeKey{"flash",
            &EmulatorSettings::flashSize,
            {1, MAX_FLASH_BYTES, text::NumberForm::Size},
            "size of the updated flash area"},
};

// The same scheme as SizeKey for the members of type double, with a decimal range so that values
// such as 0.2 can be given.
struct MillisecondsKey {
    std::string_view key;
    double EmulatorSettings::*field;
    text::DecimalRange range;
    std::string_view help;
};
constexpr std::array MILLISECONDS_KEYS{
    MillisecondsKey{"frame-ms", &EmulatorSettings::frameMs, DEVICE_MILLISECONDS, "USB frame time, each way"},
    MillisecondsKey{"info-ms", &EmulatorSettings::infoMs, DEVICE_MILLISECONDS, "time to answer info"},
    MillisecondsKey{"layout-ms", &EmulatorSettings::layoutMs, DEVICE_MILLISECONDS, "time to answer layout"},
    MillisecondsKey{"erase-ms", &EmulatorSettings::eraseMs, DEVICE_MILLISECONDS, "time to erase a block"},
    MillisecondsKey{"write-ms", &EmulatorSettings::writeMs, DEVICE_MILLISECONDS, "time to write a chunk"},
    MillisecondsKey{"crc-ms", &EmulatorSettings::crcMs, DEVICE_MILLISECONDS, "time to checksum a region"},
    MillisecondsKey{"save-head-ms", &EmulatorSettings::saveHeadMs, DEVICE_MILLISECONDS, "time to save the head"},
    MillisecondsKey{"end-ms", &EmulatorSettings::endMs, DEVICE_MILLISECONDS, "time to answer end"},
    MillisecondsKey{"late-ms", &EmulatorSettings::lateMs, DEVICE_MILLISECONDS, "extra time a late command takes"},
    MillisecondsKey{"plug-after-ms", &EmulatorSettings::plugAfterMs, PLUG_MILLISECONDS,
                    "connect the gamepad this late"},
};

// A fault row names no member to fill: each item appends a CommandFault of this kind, which is why
// the same key may come several times.
struct FaultKey {
    std::string_view key;
    FaultKind kind;
    std::string_view help;
};
constexpr std::array FAULT_KEYS{
    FaultKey{"drop", FaultKind::Drop, "lose the Nth frame of CMD: nothing done, no answer"},
    FaultKey{"mute", FaultKind::Mute, "from the Nth frame of CMD on, do and answer nothing"},
    FaultKey{"garbage", FaultKind::Garbage, "carry out the Nth frame of CMD, answer garbage"},
    FaultKey{"late", FaultKind::Late, "the Nth frame of CMD takes late-ms longer"},
    FaultKey{"unplug", FaultKind::Unplug, "unplug during the Nth frame of CMD"},
    FaultKey{"refuse", FaultKind::Refuse, "send a report of reply type 1 for the Nth frame of CMD, then answer"},
    FaultKey{"refuse-only", FaultKind::RefuseOnly, "send only a report of reply type 1 for the Nth frame of CMD"},
    FaultKey{"stall", FaultKind::Stall, "from the Nth frame of CMD on, take no report: writes fail after 1 s"},
    FaultKey{"repeat", FaultKind::Repeat, "answer the Nth frame of CMD, and again when the next frame comes"},
};

constexpr std::string_view COUNT_KEY = "count";
constexpr std::string_view MODEL_KEY = "model";
constexpr std::string_view BITFLIP_KEY = "bitflip";
constexpr std::string_view ACCESS_KEY = "access";
constexpr std::string_view PLUG_WHEN_KEY = "plug-when";
// A path's ',' would end its item and its '@' would name a gamepad.
constexpr std::string_view PATH_RULE = "a path may hold no ',' or '@'";

// How many gamepads the bus carries, and which one an item names.
constexpr text::NumberRange GAMEPAD_RANGE{1, MAX_EMULATED_GAMEPADS, text::NumberForm::Decimal};
// Holds when no count item is given, so that empty text still yields one gamepad.
constexpr std::uint32_t DEFAULT_COUNT = 1;
constexpr char GAMEPAD_SELECTOR = '@';

// A gamepad's keys beside those of the tables; count is the bus's own.
struct ModelKey {};
struct BitflipKey {};
struct AccessKey {};
struct PlugWhenKey {};
using GamepadKey =
    std::variant<ModelKey, BitflipKey, AccessKey, PlugWhenKey, const SizeKey*, const MillisecondsKey*, const FaultKey*>;

// Gives the table's end when no key matches, so a caller must compare before it dereferences. The
// tables live as long as the program, and a pointer to the entry found can therefore be kept in a
// GamepadKey.
template <typename Table>
auto FindKey(const Table& table, std::string_view key)
{
    return std::find_if(table.begin(), table.end(), [key](const auto& entry) { return entry.key == key; });
}

// The alternative returned decides how the value will be read: an empty tag type for a key with
// code of its own, a pointer to the row for a key from a table. The key count is not known here
// and gives nullopt, so ReadItem has to deal with it separately.
std::optional<GamepadKey> FindGamepadKey(std::string_view key)
{
    if (key == MODEL_KEY)
        return ModelKey{};
    if (key == BITFLIP_KEY)
        return BitflipKey{};
    if (key == ACCESS_KEY)
        return AccessKey{};
    if (key == PLUG_WHEN_KEY)
        return PlugWhenKey{};
    if (const auto entry = FindKey(SIZE_KEYS, key); entry != SIZE_KEYS.end())
        return &*entry;
    if (const auto entry = FindKey(MILLISECONDS_KEYS, key); entry != MILLISECONDS_KEYS.end())
        return &*entry;
    if (const auto entry = FindKey(FAULT_KEYS, key); entry != FAULT_KEYS.end())
        return &*entry;
    return std::nullopt;
}

// One item of the text with its key found and its gamepad selector taken off.
struct GamepadItem {
    std::string_view text; // as given, for errors
    GamepadKey key;
    // Trimmed and without the selector; for a fault it still holds COMMAND@FRAME.
    std::string_view value;
    std::optional<std::uint32_t> gamepad; // from 1; none: every gamepad
};

// The selector follows the '@' signs of the value's own form: "VALUE@G",
// and "CMD@N@G" for a fault.
std::size_t SelectorAt(std::string_view value, const GamepadKey& key)
{
    // In mute=write@50@2 the value is write@50@2: the '@' at index 5 belongs to the fault, and the
    // search from 6 on finds the selector at 8. In drop=write@3 the second search finds nothing,
    // so the fault goes to every gamepad. A fault with no '@' at all also gives npos here and is
    // refused later by its ApplyKey.
    const std::size_t at = value.find(GAMEPAD_SELECTOR);
    if (at == std::string_view::npos || !std::holds_alternative<const FaultKey*>(key))
        return at;
    return value.find(GAMEPAD_SELECTOR, at + 1);
}

// The result is a view into the same characters, not a copy. ReadItem depends on that when it
// measures from the start of one item to the end of the next.
std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Text of the user's as an error quotes it: control bytes written as \xNN,
// so that an error stays one line whatever was typed.
std::string Quoted(std::string_view text)
{
    return "\"" + text::ControlBytesWrittenOut(text, text::ControlNames::Hex) + "\"";
}

std::string ItemError(std::string_view item, std::string_view message)
{
    return Quoted(item) + ": " + std::string(message);
}

std::string KnownKeys()
{
    std::string keys;
    for (const std::string_view key : EmulatorSettingKeys())
        keys += (keys.empty() ? "" : ", ") + std::string(key);
    return keys;
}

std::string KnownCommands()
{
    std::string names;
    for (const CommandName& entry : COMMAND_NAMES)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

// One gamepad's settings, collected item by item; the checks that relate
// several items come last.
class SettingsParser {
public:
    // flashName names this gamepad's flash in errors.
    explicit SettingsParser(std::string flashName) : m_flashName(std::move(flashName)) {}

    // An error message, or empty when the item was taken.
    std::string Apply(const GamepadItem& item)
    {
        // The type held in the variant picks the ApplyKey overload at compile time, so a kind of
        // key that no overload accepts fails to build.
        return std::visit([this, &item](const auto& key) { return ApplyKey(item, key); }, item.key);
    }

    // Call this only after the last Apply, since flash may follow bitflip or start in the text.
    // With bitflip=0x90000,flash=512K the offset 589824 is not below 524288, and the error quotes
    // the bitflip item.
    std::string Validate() const
    {
        for (std::size_t i = 0; i < m_settings.bitflips.size(); ++i) {
            if (m_settings.bitflips[i] >= m_settings.flashSize)
                return ItemError(m_bitflipItems[i],
                                 "beyond " + m_flashName + " (" + std::to_string(m_settings.flashSize) + " bytes)");
        }
        // Widened to 64 bits so that the sum cannot wrap. Ending exactly at 4 GiB is allowed:
        // start 0xFFF00000 plus the default flash of 1 MiB makes 0x100000000 and passes, one byte
        // more fails. With the default start of 0 the sum stays below the limit, so m_startItem
        // holds an item whenever this error is raised.
        if (static_cast<std::uint64_t>(m_settings.startOffset) + m_settings.flashSize > ADDRESS_SPACE)
            return ItemError(m_startItem, "the flash would end beyond the 4 GiB address space");
        return {};
    }

    // Moves the settings out, so it is to be called once, after Validate.
    EmulatorSettings Take() { return std::move(m_settings); }

private:
    // Settings other than faults and bit flips are given at most once for
    // every gamepad and once for this one; this one's wins, in either order.
    template <typename Store>
    std::string TakeOnce(const GamepadItem& item, std::string_view key, Store store)
    {
        // The two lists are kept apart so that flash=1M,flash=512K@2 is no duplicate, while
        // flash=1M,flash=2M is one.
        std::vector<std::string_view>& seen = item.gamepad ? m_ownKeys : m_sharedKeys;
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            return ItemError(item.text, std::string(key) + " given more than once" +
                                            (item.gamepad ? " for gamepad " + std::to_string(*item.gamepad) : ""));
        // Noted even when the value is then not stored, so that a second item for all gamepads is
        // still reported as a duplicate.
        seen.push_back(key);
        // An own value that comes later simply overwrites the shared one; only the other order
        // needs care. With flash=512K@2,flash=1M the second item finds flash among the own keys of
        // gamepad 2, so store is not called and 512K stays.
        const bool overridden = !item.gamepad && std::find(m_ownKeys.begin(), m_ownKeys.end(), key) != m_ownKeys.end();
        if (!overridden)
            store();
        return {};
    }

    std::string ApplyKey(const GamepadItem& item, ModelKey)
    {
        // The value is parsed before TakeOnce is asked, here and in the overloads below, so a
        // malformed value is an error even where the gamepad's own item would have overridden it.
        const std::optional<std::uint64_t> model = text::ParseInRange(item.value, MODEL_RANGE);
        if (!model)
            return ItemError(item.text, "not a model code from " + text::RangeText(MODEL_RANGE));
        return TakeOnce(item, MODEL_KEY, [&] { m_settings.model = static_cast<std::uint16_t>(*model); });
    }

    std::string ApplyKey(const GamepadItem& item, const SizeKey* entry)
    {
        const std::optional<std::uint64_t> size = text::ParseInRange(item.value, entry->range);
        if (!size)
            return ItemError(item.text, "not a size from " + text::RangeText(entry->range));
        return TakeOnce(item, entry->key, [&] {
            m_settings.*entry->field = static_cast<std::uint32_t>(*size);
            // Remembers the item whose offset is in force, for Validate to quote. It is done
            // inside the stored action so that an overridden start does not replace it.
            if (entry->field == &EmulatorSettings::startOffset)
                m_startItem = item.text;
        });
    }

    std::string ApplyKey(const GamepadItem& item, const MillisecondsKey* entry)
    {
        const std::optional<double> milliseconds = text::ParseInRange(item.value, entry->range);
        if (!milliseconds)
            return ItemError(item.text, "not a number of milliseconds from " + text::RangeText(entry->range));
        return TakeOnce(item, entry->key, [&] { m_settings.*entry->field = *milliseconds; });
    }

    std::string ApplyKey(const GamepadItem& item, const FaultKey* entry)
    {
        // The selector is already off, so this '@' parts the command from the frame number:
        // drop=write@3 gives write and 3. Spaces around either part are trimmed away.
        const std::size_t at = item.value.find('@');
        if (at == std::string_view::npos)
            return ItemError(item.text, "expected COMMAND@FRAME");
        const std::string_view name = Trim(item.value.substr(0, at));
        const auto command = std::find_if(COMMAND_NAMES.begin(), COMMAND_NAMES.end(),
                                          [name](const CommandName& known) { return known.name == name; });
        if (command == COMMAND_NAMES.end())
            return ItemError(item.text, "unknown command " + Quoted(name) + " (known: " + KnownCommands() + ")");
        const std::optional<std::uint64_t> frame = text::ParseInRange(Trim(item.value.substr(at + 1)), FRAME_RANGE);
        if (!frame)
            return ItemError(item.text, "frame number is not a number from " + text::RangeText(FRAME_RANGE));
        // Faults bypass TakeOnce: shared and own ones are appended in the order of the text. That
        // order matters when two name the same frame, because GamepadEmulator::FaultAt returns the
        // first match.
        m_settings.faults.push_back(CommandFault{entry->kind, command->command, static_cast<std::uint32_t>(*frame)});
        return {};
    }

    std::string ApplyKey(const GamepadItem& item, BitflipKey)
    {
        const std::optional<std::uint64_t> offset = text::ParseInRange(item.value, BITFLIP_RANGE);
        if (!offset)
            return ItemError(item.text, "not a flash offset from " + text::RangeText(BITFLIP_RANGE));
        m_settings.bitflips.push_back(static_cast<std::uint32_t>(*offset));
        // Both vectors must grow together, as Validate uses one index to find a bad offset and the
        // item to quote for it.
        m_bitflipItems.push_back(item.text);
        return {};
    }

    std::string ApplyKey(const GamepadItem& item, AccessKey)
    {
        if (item.value != "granted" && item.value != "denied")
            return ItemError(item.text, "expected granted or denied");
        // Other words were refused above, so whatever is not denied is granted. Spelling out
        // granted has its use: in access=denied,access=granted@2 it opens gamepad 2 alone.
        return TakeOnce(item, ACCESS_KEY, [&] { m_settings.accessDenied = item.value == "denied"; });
    }

    std::string ApplyKey(const GamepadItem& item, PlugWhenKey)
    {
        // An empty plugWhenPath stands for not waiting on a file at all, so an empty path is
        // refused instead of quietly meaning that.
        if (item.value.empty())
            return ItemError(item.text, "expected the path of a file");
        // Copied into a string, since the settings live on after the text they were parsed from.
        return TakeOnce(item, PLUG_WHEN_KEY, [&] { m_settings.plugWhenPath = std::string(item.value); });
    }

    std::string m_flashName;
    EmulatorSettings m_settings;
    std::vector<std::string_view> m_sharedKeys; // once-only keys given for every gamepad
    std::vector<std::string_view> m_ownKeys;    // and for this one alone
    std::string_view m_startItem;
    std::vector<std::string_view> m_bitflipItems; // parallel to m_settings.bitflips
};

// The whole text: first every item's key and gamepad, so that count may come
// anywhere, then the values, item by item, for the gamepads each one names.
class GamepadsParser {
public:
    // An error message, or empty when the text was taken.
    std::string Parse(std::string_view text)
    {
        if (std::string error = ReadItems(text); !error.empty())
            return error;
        // Only now is m_count final. A lone gamepad's errors speak of "the flash"; with several,
        // the number in the name tells the user which one an item does not fit.
        for (std::uint32_t number = 1; number <= m_count; ++number)
            m_gamepads.emplace_back(m_count == 1 ? "the flash" : "the flash of gamepad " + std::to_string(number));
        for (const GamepadItem& item : m_items)
            if (std::string error = ApplyItem(item); !error.empty())
                return error;
        for (const SettingsParser& gamepad : m_gamepads)
            if (std::string error = gamepad.Validate(); !error.empty())
                return error;
        return {};
    }

    std::vector<EmulatorSettings> Take()
    {
        std::vector<EmulatorSettings> gamepads;
        for (SettingsParser& gamepad : m_gamepads)
            gamepads.push_back(gamepad.Take());
        return gamepads;
    }

    std::uint32_t Count() const { return m_count; }
    std::string_view CountItem() const { return m_countItem; }

private:
    std::string ReadItems(std::string_view text)
    {
        // Blank text is valid and leaves no items. Without this check it would be read as a single
        // empty item and refused.
        if (Trim(text).empty())
            return {};
        std::size_t itemStart = 0;
        while (true) {
            const std::size_t comma = text.find(',', itemStart);
            // A length of npos makes substr take all that is left, which is the last item. After a
            // trailing comma one more turn reads an empty item, which ReadItem reports.
            const std::size_t length = comma == std::string_view::npos ? std::string_view::npos : comma - itemStart;
            if (std::string error = ReadItem(Trim(text.substr(itemStart, length))); !error.empty())
                return error;
            if (comma == std::string_view::npos)
                return {};
            itemStart = comma + 1;
        }
    }

    // Resolves one trimmed item to its key, value and gamepad, and stores it for the second pass;
    // only the value of count is read at once. Each call takes over the path item left by the call
    // before and clears it, so the test for a cut path concerns direct neighbours only.
    std::string ReadItem(std::string_view item)
    {
        // What a comma cut off a path is no item of its own: the error
        // quotes the path as it was meant.
        const std::string_view cutPath = std::exchange(m_pathItem, {});
        if (item.empty())
            return "empty item (a comma too many?)";
        const std::size_t equals = item.find('=');
        // Without a '=' the position is npos and the whole item becomes the key. The missing '='
        // is reported only further down, so that the rest of a cut path can be recognized first.
        const std::string_view key = Trim(item.substr(0, equals));
        const std::optional<GamepadKey> gamepadKey = FindGamepadKey(key);
        // In plug-when=/tmp/a,b the second item b is no known key, so the error quotes everything
        // from plug-when to b. Both views lie in the same text, which makes the pointer difference
        // a valid length. In plug-when=/tmp/a,flash=1M a known key follows the comma, and the two
        // are separate items.
        if (!cutPath.empty() && key != COUNT_KEY && !gamepadKey)
            return ItemError({cutPath.data(), static_cast<std::size_t>(item.data() + item.size() - cutPath.data())},
                             PATH_RULE);
        if (equals == std::string_view::npos)
            return ItemError(item, "expected key=value");
        const std::string_view value = Trim(item.substr(equals + 1));
        // Must come before the check for an unknown key, because FindGamepadKey does not know
        // count.
        if (key == COUNT_KEY)
            return ReadCount(item, value);
        if (!gamepadKey)
            return "unknown key " + Quoted(key) + " (known: " + KnownKeys() + ")";
        const bool isPath = std::holds_alternative<PlugWhenKey>(*gamepadKey);
        GamepadItem entry{item, *gamepadKey, value, std::nullopt};
        // Whatever follows the selector must be a gamepad number. A path that itself contains an
        // '@' ends up here too, which is why its error adds the path rule.
        if (const std::size_t at = SelectorAt(value, *gamepadKey); at != std::string_view::npos) {
            const std::optional<std::uint64_t> gamepad = text::ParseInRange(Trim(value.substr(at + 1)), GAMEPAD_RANGE);
            if (!gamepad)
                return ItemError(item, "gamepad is not a number from " + text::RangeText(GAMEPAD_RANGE) +
                                           (isPath ? "; " + std::string(PATH_RULE) : ""));
            entry.value = Trim(value.substr(0, at));
            entry.gamepad = static_cast<std::uint32_t>(*gamepad);
        }
        m_items.push_back(entry);
        if (isPath)
            m_pathItem = item;
        return {};
    }

    std::string ReadCount(std::string_view item, std::string_view value)
    {
        // ReadItem lets no empty item through, so a non-empty m_countItem means that count was
        // given, even if it was count=1.
        if (!m_countItem.empty())
            return ItemError(item, std::string(COUNT_KEY) + " given more than once");
        // Tested before the number is parsed, so that count=4@2 gets this explanation and not the
        // one about the range.
        if (value.find(GAMEPAD_SELECTOR) != std::string_view::npos)
            return ItemError(item, "count is the whole bus's, not one gamepad's");
        const std::optional<std::uint64_t> count = text::ParseInRange(value, GAMEPAD_RANGE);
        if (!count)
            return ItemError(item, "not a number of gamepads from " + text::RangeText(GAMEPAD_RANGE));
        m_count = static_cast<std::uint32_t>(*count);
        m_countItem = item;
        return {};
    }

    // To the gamepad the item names, or to every gamepad.
    std::string ApplyItem(const GamepadItem& item)
    {
        if (!item.gamepad) {
            // Gamepads with a value of their own get the shared item as well: TakeOnce in each
            // parser decides whether it counts.
            for (SettingsParser& gamepad : m_gamepads)
                if (std::string error = gamepad.Apply(item); !error.empty())
                    return error;
            return {};
        }
        // Left until the second pass because count may stand after this item. Numbers start at 1,
        // which GAMEPAD_RANGE ensures, so gamepad 2 is m_gamepads[1] and the index cannot fall
        // below 0.
        if (*item.gamepad > m_count)
            return ItemError(item.text, "gamepad " + std::to_string(*item.gamepad) +
                                            " is beyond count=" + std::to_string(m_count));
        return m_gamepads[*item.gamepad - 1].Apply(item);
    }

    std::uint32_t m_count = DEFAULT_COUNT;
    std::string_view m_countItem;
    std::string_view m_pathItem; // the item just read, when it gave a path
    std::vector<GamepadItem> m_items;
    std::vector<SettingsParser> m_gamepads;
};

} // namespace

GamepadsParseResult ParseEmulatedGamepads(std::string_view text)
{
    GamepadsParser parser;
    if (std::string error = parser.Parse(text); !error.empty())
        return {{}, std::move(error)};
    return {parser.Take(), {}};
}

SettingsParseResult ParseEmulatorSettings(std::string_view text)
{
    GamepadsParser parser;
    if (std::string error = parser.Parse(text); !error.empty())
        return {std::nullopt, std::move(error)};
    // Judged after a full parse, so other errors in the text are reported first. A count above 1
    // can only come from a count item, so there is one to quote. Past this point the count is
    // exactly 1, and front() below has an element to return.
    if (parser.Count() > 1)
        return {std::nullopt,
                ItemError(parser.CountItem(), "one gamepad is driven here, not " + std::to_string(parser.Count()))};
    return {std::move(parser.Take().front()), {}};
}

// The order has to be kept in step with EmulatorSettingsHelp by hand. The error for an unknown key
// prints this list, so a key that FindGamepadKey accepts but this leaves out would work without
// being mentioned there.
std::vector<std::string_view> EmulatorSettingKeys()
{
    std::vector<std::string_view> keys{COUNT_KEY, MODEL_KEY};
    for (const auto& entry : SIZE_KEYS)
        keys.push_back(entry.key);
    for (const auto& entry : MILLISECONDS_KEYS)
        keys.push_back(entry.key);
    keys.push_back(PLUG_WHEN_KEY);
    for (const auto& entry : FAULT_KEYS)
        keys.push_back(entry.key);
    keys.push_back(BITFLIP_KEY);
    keys.push_back(ACCESS_KEY);
    return keys;
}

std::string EmulatorSettingsHelp()
{
    // Defaults are read from a freshly built object and ranges from the constants the parser uses,
    // so the help follows when either changes.
    const EmulatorSettings defaults;
    std::ostringstream help;
    const auto line = [&help](std::string_view key, std::string_view argument, std::string_view text) {
        help << text::HelpRow(std::string(key) + "=" + std::string(argument), text, 21);
    };
    const auto ranged = [](std::string_view text, const std::string& range, const std::string& fallback) {
        return std::string(text) + ", " + range + " (default " + fallback + ")";
    };
    help << "Emulated gamepad settings: comma-separated key=value items,\n"
         << "e.g. \"flash=512K,write-ms=0.2,drop=write@3\".\n";
    line(COUNT_KEY, "N",
         ranged("gamepads on the emulated bus", text::RangeText(GAMEPAD_RANGE),
                text::NumberText(DEFAULT_COUNT, GAMEPAD_RANGE.form)));
    line(MODEL_KEY, "N",
         ranged("model code the device reports", text::RangeText(MODEL_RANGE),
                text::NumberText(defaults.model, MODEL_RANGE.form)));
    for (const SizeKey& entry : SIZE_KEYS)
        line(entry.key, "SIZE",
             ranged(entry.help, text::RangeText(entry.range),
                    text::NumberText(defaults.*entry.field, entry.range.form)));
    for (const MillisecondsKey& entry : MILLISECONDS_KEYS)
        line(entry.key, "MS",
             ranged(entry.help, text::RangeText(entry.range), text::DecimalText(defaults.*entry.field)));
    line(PLUG_WHEN_KEY, "PATH", "connect the gamepad once PATH exists, plug-after-ms from then on");
    for (const FaultKey& entry : FAULT_KEYS)
        line(entry.key, "CMD@N", entry.help);
    line(BITFLIP_KEY, "OFFSET", "a byte that reads back with bit 0 flipped, " + text::RangeText(BITFLIP_RANGE));
    line(ACCESS_KEY, "denied", "the system does not let the updater open the gamepad");
    help << "CMD: " << KnownCommands() << "; N from " << text::RangeText(FRAME_RANGE) << ".\n"
         << "Faults and bit flips may repeat; a bit flip lies inside the flash, and\n"
         << "start + flash within 4 GiB. Numbers are decimal or 0x hex; SIZE takes an\n"
         << "optional K or M suffix (KiB, MiB); MS is a decimal such as 0.5;\n"
         << PATH_RULE << ".\n"
         << "Any item but count may end in @G for gamepad G alone (1 to count), e.g.\n"
         << "\"count=4,mute=write@50@2\" mutes gamepad 2 from its 50th write frame on.\n"
         << "An item for one gamepad wins over the same key given for all; faults\n"
         << "and bit flips add up.\n";
    return help.str();
}

} // namespace emulator
