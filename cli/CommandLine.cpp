#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "emulator/EmulatorSettings.h"
#include "emulator/SettingsValues.h"

namespace {

struct CommandName {
    std::string_view name;
    Command command;
};
constexpr std::array COMMANDS{
    CommandName{"help", Command::Help},     CommandName{"list", Command::List},
    CommandName{"info", Command::Info},     CommandName{"update", Command::Update},
    CommandName{"sample", Command::Sample},
};

// The options each command takes, besides --help.
enum Flag : unsigned {
    SIMULATE = 1 << 0,
    DEVICE = 1 << 1,
    WAIT = 1 << 2,
    JSON = 1 << 3,
    QUIET = 1 << 4,
    TRACE = 1 << 5,
    VERBOSE = 1 << 6,
    SIZE = 1 << 7,
    MODEL = 1 << 8,
};

unsigned FlagsOf(Command command)
{
    switch (command) {
    case Command::List:
        return SIMULATE | JSON | VERBOSE;
    case Command::Info:
        return SIMULATE | JSON;
    case Command::Update:
        return SIMULATE | DEVICE | WAIT | JSON | QUIET | TRACE | VERBOSE;
    case Command::Sample:
        return SIZE | MODEL;
    case Command::Help:
        break;
    }
    return 0;
}

bool TakesFile(Command command)
{
    return command == Command::Info || command == Command::Update || command == Command::Sample;
}

std::optional<Command> CommandNamed(std::string_view name)
{
    const auto it = std::find_if(COMMANDS.begin(), COMMANDS.end(), [&](const auto& c) { return c.name == name; });
    return it == COMMANDS.end() ? std::nullopt : std::optional(it->command);
}

std::string_view NameOf(Command command)
{
    return std::find_if(COMMANDS.begin(), COMMANDS.end(), [&](const auto& c) { return c.command == command; })->name;
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

    CommandLineResult Parse()
    {
        Options options;
        if (m_arguments.empty())
            return {options, {}};
        const std::string& first = m_arguments[0];
        if (first == "--help" || first == "-h")
            return {options, {}};
        const auto command = CommandNamed(first);
        if (!command)
            return Error("unknown command \"" + first + "\" (commands: list, info, update, sample, help)");
        options.command = *command;
        if (*command == Command::Help)
            return ParseHelp(options);

        for (m_next = 1; m_next < m_arguments.size(); ++m_next) {
            const std::string& argument = m_arguments[m_next];
            if (argument == "--help" || argument == "-h") {
                options.helpFor = options.command;
                options.command = Command::Help;
                return {options, {}};
            }
            if (argument.starts_with("--")) {
                if (std::string error = ApplyOption(options, argument); !error.empty())
                    return Error(error);
                continue;
            }
            if (!TakesFile(options.command) || !options.file.empty())
                return Error("unexpected argument \"" + argument + "\"");
            options.file = argument;
        }
        if (TakesFile(options.command) && options.file.empty())
            return Error(std::string(NameOf(options.command)) + " needs a FILE");
        if (options.device && options.simulate)
            return Error("--device and --simulate exclude each other");
        return {options, {}};
    }

private:
    static CommandLineResult Error(std::string message) { return {std::nullopt, std::move(message)}; }

    CommandLineResult ParseHelp(Options options)
    {
        if (m_arguments.size() > 2)
            return Error("help takes at most one command");
        if (m_arguments.size() == 2) {
            options.helpFor = CommandNamed(m_arguments[1]);
            if (!options.helpFor)
                return Error("no help for unknown command \"" + m_arguments[1] + "\"");
        }
        return {options, {}};
    }

    // The value of "--name=value", or of "--name value" for options that
    // need one.
    std::optional<std::string> RequiredValue(std::string_view argument, std::string_view name)
    {
        if (argument.size() > name.size() && argument[name.size()] == '=')
            return std::string(argument.substr(name.size() + 1));
        if (m_next + 1 < m_arguments.size())
            return m_arguments[++m_next];
        return std::nullopt;
    }

    std::string ApplyOption(Options& options, std::string_view argument)
    {
        const std::string_view name = argument.substr(0, argument.find('='));
        const bool hasValue = name.size() != argument.size();
        const std::string_view value = hasValue ? argument.substr(name.size() + 1) : std::string_view{};
        const unsigned allowed = FlagsOf(options.command);
        const auto refuse = [&] {
            return "option " + std::string(name) + " does not go with " + std::string(NameOf(options.command));
        };
        const auto noValue = [&](unsigned flag) -> std::string {
            if (!(allowed & flag))
                return refuse();
            return hasValue ? std::string(name) + " takes no value" : std::string();
        };

        if (name == "--simulate") {
            if (!(allowed & SIMULATE))
                return refuse();
            const auto parsed = emulator::ParseEmulatorSettings(value);
            if (!parsed.settings)
                return "--simulate: " + parsed.error;
            options.simulate = std::string(value);
            return {};
        }
        if (name == "--wait") {
            if (!(allowed & WAIT))
                return refuse();
            options.waitSeconds = DEFAULT_WAIT_SECONDS;
            if (hasValue) {
                options.waitSeconds = emulator::ParseDecimal(value);
                if (!options.waitSeconds)
                    return "--wait: \"" + std::string(value) + "\" is not a number of seconds";
            }
            return {};
        }
        if (name == "--json" || name == "--quiet") {
            const bool json = name == "--json";
            if (std::string error = noValue(json ? JSON : QUIET); !error.empty())
                return error;
            if (options.output != OutputStyle::Human)
                return "--json and --quiet exclude each other";
            options.output = json ? OutputStyle::Json : OutputStyle::Quiet;
            return {};
        }
        if (name == "--verbose") {
            if (std::string error = noValue(VERBOSE); !error.empty())
                return error;
            options.verbose = true;
            return {};
        }
        struct ValueOption {
            std::string_view name;
            Flag flag;
        };
        constexpr std::array VALUE_OPTIONS{ValueOption{"--device", DEVICE}, ValueOption{"--trace", TRACE},
                                           ValueOption{"--size", SIZE}, ValueOption{"--model", MODEL}};
        const auto option = std::find_if(VALUE_OPTIONS.begin(), VALUE_OPTIONS.end(),
                                         [&](const ValueOption& o) { return o.name == name; });
        if (option == VALUE_OPTIONS.end())
            return "unknown option " + std::string(name);
        if (!(allowed & option->flag))
            return refuse();
        const auto text = RequiredValue(argument, name);
        if (!text || text->empty())
            return std::string(name) + " needs a value";
        return ApplyValue(options, option->flag, name, *text);
    }

    static std::string ApplyValue(Options& options, Flag flag, std::string_view name, const std::string& text)
    {
        switch (flag) {
        case DEVICE:
            options.device = text;
            return {};
        case TRACE:
            options.traceFile = text;
            return {};
        case SIZE: {
            const auto size = emulator::ParseSize(text);
            if (!size || *size == 0 || *size > 0xFFFFFFFFu - 28)
                return std::string(name) + ": \"" + text + "\" is not a size from 1 byte to 4 GiB (e.g. 256K)";
            options.sampleBytes = static_cast<std::uint32_t>(*size);
            return {};
        }
        case MODEL: {
            const auto model = emulator::ParseUnsigned(text);
            if (!model || *model > 0xFFFFFFFFu)
                return std::string(name) + ": \"" + text + "\" is not a model code (e.g. 0x1C41)";
            options.sampleModel = static_cast<std::uint32_t>(*model);
            return {};
        }
        default:
            return {};
        }
    }

    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
};

constexpr std::string_view EXIT_STATUS_HELP = R"(Exit status:
  0  updated (or, for other commands, done)
  1  the update failed on the gamepad
  2  usage error
  3  the image file is missing, unreadable or malformed
  4  the image file is refused: another model, no firmware in it, or it does
     not fit the gamepad's flash layout
  5  no gamepad in update mode found
  6  a gamepad was found but there is no permission to open it
)";

constexpr std::string_view UPDATE_MODE_HELP =
    "Update mode: switch the gamepad off, hold LB + RB and connect it by USB.\n";

} // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments)
{
    return Parser(arguments).Parse();
}

std::string HelpText(std::optional<Command> command)
{
    const std::string simulate = "  --simulate[=SETTINGS]  use the built-in emulated gamepad instead of USB\n";
    if (!command || *command == Command::Help)
        return "Usage: korvan-flash COMMAND [OPTIONS]\n"
               "Updates the firmware of the Korvan gamepad over USB.\n\n"
               "Commands:\n"
               "  list          show the gamepads in update mode\n"
               "  info FILE     show a firmware image's header and whether it fits\n"
               "  update FILE   write a firmware image to the gamepad\n"
               "  sample FILE   write a synthetic image for trying --simulate\n"
               "  help [COMMAND]\n\n"
               "Run 'korvan-flash COMMAND --help' for a command's options.\n" +
               std::string(UPDATE_MODE_HELP) + "\n" + std::string(EXIT_STATUS_HELP);
    switch (*command) {
    case Command::List:
        return "Usage: korvan-flash list [--simulate[=SETTINGS]] [--json] [--verbose]\n"
               "Shows each gamepad in update mode: its device path and the model code it reports.\n\n" +
               simulate +
               "  --json                 one JSON object per line\n"
               "  --verbose              trace the search on standard error\n\n" +
               std::string(UPDATE_MODE_HELP);
    case Command::Info:
        return "Usage: korvan-flash info FILE [--json]\n"
               "Shows the image's version, beta, model code, firmware length and CRC-32, and\n"
               "whether this updater would write it. Exit status 0 when it would, 3 or 4 when not.\n\n"
               "  --json                 one JSON object\n";
    case Command::Update:
        return "Usage: korvan-flash update FILE [OPTIONS]\n"
               "Checks FILE, finds the gamepad in update mode, erases and writes its flash,\n"
               "verifies every written region and ends the update. Nothing is sent to the\n"
               "gamepad when the file is unusable.\n\n" +
               simulate +
               "  --device PATH          use the gamepad at PATH (see 'korvan-flash list')\n"
               "  --wait[=SECONDS]       wait for the gamepad to be connected (default 60 s)\n"
               "  --json                 one JSON object per event line\n"
               "  --quiet                print errors only\n"
               "  --trace FILE           write a time-stamped hex transcript of every report\n"
               "  --verbose              trace the search on standard error\n\n" +
               std::string(UPDATE_MODE_HELP) + "\n" + emulator::EmulatorSettingsHelp() + "\n" +
               std::string(EXIT_STATUS_HELP);
    case Command::Sample:
        return "Usage: korvan-flash sample FILE [--size BYTES] [--model CODE]\n"
               "Writes a firmware image of synthetic bytes, for trying 'update --simulate'.\n"
               "It is not firmware: never write it to a real gamepad.\n\n"
               "  --size BYTES           firmware length, e.g. 64K or 1M (default 256K)\n"
               "  --model CODE           model code in the header (default 0x1C41)\n";
    case Command::Help:
        break;
    }
    return {};
}
