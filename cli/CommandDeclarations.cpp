/*
 * Builds the table of commands and options that the parser and the help read. Small factory
 * functions each make one option: its texts and an `apply` callback that stores a value in Options
 * and returns an error text, or an empty string on success. Declare puts them together per
 * command, CommandDeclarations builds the table once, and DeclarationOf and FindOption look
 * entries up in it. `excludes` and `needs` are plain option names, which the factories record but
 * do not check.
 */
#include "cli/CommandDeclarations.h"

#include <algorithm>

#include "emulator/EmulatorSettings.h"
#include "text/NumberRanges.h"
#include "update/FirmwareHeader.h"

namespace cli {

namespace {

// Up to one day: 24 x 3600 = 86400 seconds. Zero is accepted.
constexpr text::DecimalRange WAIT_SECONDS{0, 86'400};
// A sample larger than the largest emulated flash would never fit.
constexpr text::NumberRange SAMPLE_BYTES{1, update::MAX_FIRMWARE_BYTES, text::NumberForm::Size};
constexpr text::NumberRange SAMPLE_MODEL{0, 0xFFFFFFFF, text::NumberForm::Hex};
// A USB bus holds at most 127 devices.
constexpr text::NumberRange GAMEPAD_COUNT{1, 127, text::NumberForm::Decimal};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// An option without a value. It wraps `set` in the two-argument form that `apply` has, ignoring
// the text, and returns an empty string because a flag cannot be refused.
OptionDeclaration Flag(std::string name, std::string shortName, std::string help, std::function<void(Options&)> set)
{
    OptionDeclaration option;
    option.name = std::move(name);
    option.shortName = std::move(shortName);
    option.help = std::move(help);
    option.apply = [set = std::move(set)](Options& options, const std::string&) {
        set(options);
        return std::string();
    };
    return option;
}

// An option whose text is stored as given, with no check. The pointer to member picks the field,
// which lets one function serve any optional string of Options.
OptionDeclaration Text(std::string name, std::string value, ValueKind valueKind, std::string help,
                       std::optional<std::string> Options::*member)
{
    OptionDeclaration option;
    option.name = std::move(name);
    option.value = std::move(value);
    option.valueKind = valueKind;
    option.help = std::move(help);
    option.apply = [member](Options& options, const std::string& text) {
        options.*member = text;
        return std::string();
    };
    return option;
}

OptionDeclaration DryRunFlag()
{
    OptionDeclaration option = Flag("--dry-run", "",
                                    "check FILE and the gamepad, say what would be erased and written, and stop "
                                    "before anything is",
                                    [](Options& o) { o.dryRun = true; });
    option.excludes = {"--all"};
    return option;
}

OptionDeclaration Simulate()
{
    OptionDeclaration option;
    option.name = "--simulate";
    option.value = "SETTINGS";
    option.valueOptional = true;
    option.valueKind = ValueKind::EmulatorSettings;
    option.help = "use the built-in emulated gamepad instead of USB (SETTINGS: see 'korvan-flash help "
                  "simulate')";
    option.apply = [](Options& options, const std::string& settings) {
        // Parsed here only to report bad settings while the options are applied; an empty list of
        // gamepads is what marks failure.
        const auto parsed = emulator::ParseEmulatedGamepads(settings);
        if (parsed.gamepads.empty())
            return parsed.error;
        // The text is kept, not the parsed gamepads, so whoever creates them has to parse it
        // again.
        options.simulate = settings;
        return std::string();
    };
    return option;
}

OptionDeclaration Json(std::string help)
{
    OptionDeclaration option = Flag("--json", "", std::move(help), [](Options& o) { o.output = OutputStyle::Json; });
    // Both options write the same field, `output`, so the later one would silently undo the other.
    // Only update declares --quiet, so the rule matters there alone.
    option.excludes = {"--quiet"};
    return option;
}

OptionDeclaration Verbose()
{
    // Counts up instead of setting a value, so -vv gives a higher level than -v; this depends on
    // `repeatable` below and on the callback being applied once per use.
    OptionDeclaration option = Flag("--verbose", "-v",
                                    "trace the search on standard error; twice (-vv): each exchange with the gamepad "
                                    "too",
                                    [](Options& o) { ++o.verbosity; });
    option.repeatable = true;
    return option;
}

OptionDeclaration Wait()
{
    OptionDeclaration option;
    option.name = "--wait";
    option.value = "SECONDS";
    option.valueOptional = true;
    // Kept as text because a bare --wait goes through the same `apply` as a typed value; the
    // default therefore has to lie within WAIT_SECONDS.
    option.defaultValue = text::DecimalText(DEFAULT_WAIT_SECONDS);
    option.help = "wait for the gamepad (with --all: for one, or for --count), " + text::RangeText(WAIT_SECONDS) +
                  " s (default " + option.defaultValue + ")";
    option.apply = [](Options& options, const std::string& text) {
        options.waitSeconds = text::ParseInRange(text, WAIT_SECONDS);
        if (!options.waitSeconds)
            return Quoted(text) + " is not a number of seconds from " + text::RangeText(WAIT_SECONDS);
        return std::string();
    };
    return option;
}

// A number in a range, stored in a 32-bit member.
OptionDeclaration Number(std::string name, std::string value, const text::NumberRange& range, const std::string& what,
                         const std::string& example, std::string help, std::uint32_t Options::*member)
{
    OptionDeclaration option;
    option.name = std::move(name);
    option.value = std::move(value);
    // The default shown in the help is read from a fresh Options, so changing the field's
    // initialiser changes the help with it.
    option.help = std::move(help) + ", " + text::RangeText(range) + ", e.g. " + example + " (default " +
                  text::NumberText(Options{}.*member, range.form) + ")";
    // Captured by value: the callback lives on in the table after this call's arguments, such as
    // the temporary strings, are gone.
    option.apply = [range, what, example, member](Options& options, const std::string& text) {
        const auto number = text::ParseInRange(text, range);
        if (!number)
            return Quoted(text) + " is not " + what + " from " + text::RangeText(range) + " (e.g. " + example + ")";
        // The cast keeps the number only while the range ends at or below 0xFFFFFFFF, as
        // SAMPLE_MODEL does; a wider range would be cut to 32 bits.
        options.*member = static_cast<std::uint32_t>(*number);
        return std::string();
    };
    return option;
}

OptionDeclaration Device()
{
    OptionDeclaration option;
    option.name = "--device";
    option.value = "PATH";
    option.valueKind = ValueKind::GamepadPath;
    option.help = "use the gamepad at PATH (see 'korvan-flash list'); again for more gamepads";
    option.repeatable = true;
    option.apply = [](Options& options, const std::string& path) {
        options.devices.push_back(path);
        return std::string();
    };
    option.excludes = {"--simulate"};
    return option;
}

OptionDeclaration All()
{
    OptionDeclaration option = Flag("--all", "", "update every gamepad in update mode at once, each on its own",
                                    [](Options& o) { o.all = true; });
    option.excludes = {"--device"};
    return option;
}

OptionDeclaration Count()
{
    OptionDeclaration option;
    option.name = "--count";
    option.value = "N";
    option.help = "with --all: the number of gamepads to update, " + text::RangeText(GAMEPAD_COUNT) +
                  "; fewer or more found is an error";
    option.apply = [](Options& options, const std::string& text) {
        // GAMEPAD_COUNT runs from 1 to 127, so 0 and 128 both give the error and the narrowing
        // below loses nothing.
        const auto number = text::ParseInRange(text, GAMEPAD_COUNT);
        if (!number)
            return Quoted(text) + " is not a number of gamepads from " + text::RangeText(GAMEPAD_COUNT);
        options.count = static_cast<std::uint32_t>(*number);
        return std::string();
    };
    option.needs = {"--all"};
    return option;
}

// Replacing is about the transcript alone: without one it would only look
// as if it forced something else.
OptionDeclaration TraceForce()
{
    // Sets the same `force` field as the --force of sample. The two names do not clash because
    // FindOption searches one command's options at a time.
    OptionDeclaration option =
        Flag("--force", "", "overwrite the --trace FILE if it exists", [](Options& o) { o.force = true; });
    option.needs = {"--trace"};
    return option;
}

std::vector<CommandDeclaration> Declare()
{
    const std::string commandNotes = std::string(UPDATE_MODE_HELP);
    // The leading newline leaves an empty line between the update-mode note and the exit statuses
    // where update joins them.
    const std::string exitStatus = "\n" + std::string(EXIT_STATUS_HELP);
    // The program help lists the commands in this order, and help has to stay last because
    // DeclarationOf falls back on the final entry. Fields are given by position, so a member added
    // in the middle of CommandDeclaration has to be added at the same place in each entry; those
    // left out at the end, such as the argument kind of list, keep their defaults.
    return {
        {Command::List,
         "list",
         "",
         "the gamepads in update mode: path and model code",
         "Shows each gamepad in update mode: its device path and the model code it\nreports.",
         {Simulate(), Json("one JSON object per line"), Verbose()},
         commandNotes},
        {Command::Info,
         "info",
         "FILE",
         "an image's version, beta, model code, length, CRC-32, verdict",
         "Shows the image's version, beta, model code, firmware length and CRC-32, and\n"
         "whether this updater would write it. The CRC-32 covers the header and the\n"
         "firmware it announces; bytes after them are counted, never read. Exit status\n"
         "0 when it would write it, 3 or 4 when not, 130 when interrupted.",
         {Json("one JSON object")},
         "",
         ValueKind::Image},
        {Command::Update,
         "update",
         "FILE",
         "check FILE, find the gamepad, erase, write, verify, end",
         "Checks FILE, finds the gamepad in update mode, erases and writes its flash,\n"
         "verifies every written region and ends the update. Nothing is sent to the\n"
         "gamepad when the file is unusable. On a terminal one bar shows the whole\n"
         "update: the step under way, the share done and the time left, through\n"
         "verifying and the 2 s before the gamepad restarts; elsewhere a line tells\n"
         "each step and each tenth of the update.",
         {Simulate(), Device(), All(), Count(), Wait(), Json("one JSON object per event line"),
          Flag("--quiet", "-q", "print errors only", [](Options& o) { o.output = OutputStyle::Quiet; }), DryRunFlag(),
          Text("--trace", "FILE", ValueKind::File, "write a time-stamped hex transcript of every report",
               &Options::traceFile),
          TraceForce(), Verbose()},
         commandNotes + exitStatus,
         ValueKind::Image},
        {Command::Sample,
         "sample",
         "FILE",
         "write a synthetic image for trying --simulate",
         "Writes a firmware image of synthetic bytes, for trying 'update --simulate'.\n"
         "It is not firmware: never write it to a real gamepad.",
         {Number("--size", "BYTES", SAMPLE_BYTES, "a size", "256K", "firmware length", &Options::sampleBytes),
          Number("--model", "CODE", SAMPLE_MODEL, "a model code", "0x1C41", "header model code", &Options::sampleModel),
          Flag("--force", "", "overwrite FILE if it exists", [](Options& o) { o.force = true; })},
         "",
         ValueKind::Image},
        {Command::Help,
         "help",
         "[COMMAND]",
         "a command's options, or 'simulate': the emulated gamepad",
         "Shows the help of COMMAND, of 'simulate' (the emulated gamepad's settings),\n"
         "or this overview.",
         {},
         "",
         ValueKind::HelpTopic},
    };
}

} // namespace

const std::vector<CommandDeclaration>& CommandDeclarations()
{
    // Built on the first call and not changed afterwards, so the references and pointers that
    // DeclarationOf and FindOption give into it hold until the program is ending.
    static const std::vector<CommandDeclaration> declarations = Declare();
    return declarations;
}

const CommandDeclaration& DeclarationOf(Command command)
{
    const auto& all = CommandDeclarations();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.command == command; });
    return it == all.end() ? all.back() : *it;
}

const OptionDeclaration* FindOption(const CommandDeclaration& command, const std::string& name)
{
    const auto it = std::find_if(command.options.begin(), command.options.end(), [&](const OptionDeclaration& o) {
        // Without the test for an empty short name, an empty `name` would match the first option
        // that has none, such as --simulate.
        return o.name == name || (!o.shortName.empty() && o.shortName == name);
    });
    return it == command.options.end() ? nullptr : &*it;
}

std::string OptionSynopsis(const OptionDeclaration& option)
{
    std::string text = option.shortName.empty() ? option.name : option.shortName + ", " + option.name;
    if (option.value.empty())
        return text;

    // --simulate may go without its value, giving --simulate[=SETTINGS]; --count needs one, giving
    // --count N.
    return option.valueOptional ? text + "[=" + option.value + "]" : text + " " + option.value;
}

} // namespace cli
