#include "cli/CommandLine.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "cli/CommandDeclarations.h"

namespace cli {

namespace {

// The CLI11 parser of one command, built from its declaration.
struct CommandParser {
    const CommandDeclaration* declaration;
    CLI::App* app;
    std::string argument;
    std::vector<std::pair<const OptionDeclaration*, CLI::Option*>> options;
};

CommandLineResult Error(std::string message, std::optional<Command> command = std::nullopt)
{
    return {std::nullopt, std::move(message), command};
}

std::string CommandList()
{
    std::string names;
    for (const CommandDeclaration& command : CommandDeclarations())
        names += (names.empty() ? "" : ", ") + command.name;
    return names;
}

CLI::Option* AddOption(CLI::App& app, const OptionDeclaration& option)
{
    const std::string names = option.shortName.empty() ? option.name : option.shortName + "," + option.name;
    if (option.value.empty())
        return app.add_flag(names, option.help)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* added = app.add_option(names, option.help)
                             ->multi_option_policy(option.repeatable ? CLI::MultiOptionPolicy::TakeAll
                                                                     : CLI::MultiOptionPolicy::TakeLast);
    // An optional value is taken from "--name=VALUE", or from the next
    // argument as long as FILE still has one left for it.
    if (option.valueOptional)
        added->expected(0, 1)->default_str(option.defaultValue);
    return added;
}

// Why an option the command does not take was refused.
std::string RefusedOption(const std::string& argument, const CommandDeclaration& command)
{
    const std::string name = argument.substr(0, argument.find('='));
    const auto& all = CommandDeclarations();
    const bool someCommandTakesIt =
        std::any_of(all.begin(), all.end(), [&](const CommandDeclaration& c) { return FindOption(c, name); });
    if (someCommandTakesIt)
        return "option " + name + " does not go with " + command.name;
    return "unknown option " + name;
}

bool Given(const CommandParser& parser, const std::string& name)
{
    const auto option = std::find_if(parser.options.begin(), parser.options.end(),
                                     [&](const auto& o) { return o.first->name == name; });
    return option != parser.options.end() && option->second->count() > 0;
}

// The values an option was given: one for most, each use's for a repeatable
// one (an empty one per use of a repeatable flag, "-vv" counting twice).
std::vector<std::string> ValuesOf(const OptionDeclaration& declaration, const CLI::Option& option)
{
    if (declaration.value.empty())
        return std::vector<std::string>(declaration.repeatable ? option.count() : 1, std::string());
    if (declaration.repeatable)
        return option.results();
    return {option.as<std::string>()};
}

// Applies what the command's options were given, in declaration order.
std::string ApplyOptions(const CommandParser& parser, Options& options)
{
    for (const auto& [declaration, option] : parser.options) {
        if (option->count() == 0)
            continue;
        // A flag's results are "true" unless "--name=VALUE" gave it one.
        const auto& results = option->results();
        if (declaration->value.empty() &&
            std::any_of(results.begin(), results.end(), [](const std::string& r) { return r != "true"; }))
            return declaration->name + " takes no value";
        for (const std::string& value : ValuesOf(*declaration, *option)) {
            if (!declaration->value.empty() && !declaration->valueOptional && value.empty())
                return declaration->name + " needs a value";
            if (std::string error = declaration->apply(options, value); !error.empty())
                return declaration->name + ": " + error;
        }
        for (const std::string& excluded : declaration->excludes)
            if (Given(parser, excluded))
                return declaration->name + " and " + excluded + " exclude each other";
        for (const std::string& needed : declaration->needs)
            if (!Given(parser, needed))
                return declaration->name + " goes with " + needed;
    }
    return {};
}

// The first argument the command took no part of, as an error: among the
// options, then among what followed "--", where the command's FILE or
// COMMAND may still be.
std::optional<std::string> ExtraArgument(CommandParser& parser, const std::vector<std::string>& afterOptions)
{
    for (const std::string& extra : parser.app->remaining()) {
        if (extra.size() > 1 && extra[0] == '-')
            return RefusedOption(extra, *parser.declaration);
        return "unexpected argument \"" + extra + "\"";
    }
    auto unused = afterOptions.begin();
    if (unused != afterOptions.end() && !parser.declaration->argument.empty() && parser.argument.empty())
        parser.argument = *unused++;
    if (unused != afterOptions.end())
        return "unexpected argument \"" + *unused + "\"";
    return std::nullopt;
}

CommandLineResult Finish(CommandParser& parser, const std::vector<std::string>& afterOptions)
{
    const CommandDeclaration& command = *parser.declaration;
    if (const auto extra = ExtraArgument(parser, afterOptions))
        return Error(*extra, command.command);
    Options options;
    options.command = command.command;
    if (command.command == Command::Help) {
        if (parser.argument == SIMULATE_HELP_TOPIC) {
            options.helpSimulate = true;
        } else if (!parser.argument.empty()) {
            const auto& all = CommandDeclarations();
            const auto named = std::find_if(all.begin(), all.end(),
                                            [&](const CommandDeclaration& c) { return c.name == parser.argument; });
            if (named == all.end())
                return Error("no help for unknown command \"" + parser.argument + "\"", command.command);
            options.helpFor = named->command;
        }
        return {options, {}, {}};
    }
    // An empty name ("") is no file: it would reach the file system as one.
    if (command.argument == "FILE" && parser.argument.empty())
        return Error(command.name + " needs a FILE", command.command);
    options.file = parser.argument;
    if (std::string error = ApplyOptions(parser, options); !error.empty())
        return Error(error, command.command);
    return {options, {}, {}};
}

// "--device: 1 required TEXT missing": the option is the message's first word.
std::string MissingValue(const CLI::ArgumentMismatch& mismatch)
{
    const std::string message = mismatch.what();
    return message.substr(0, message.find(':')) + " needs a value";
}

} // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return Error("a COMMAND is needed");
    // The first "--" after the command ends the options for every command:
    // what follows it is the command's FILE or COMMAND, whatever it looks
    // like, and never reaches CLI11.
    const auto optionsEnd = std::find(arguments.begin() + 1, arguments.end(), "--");
    const std::vector<std::string> afterOptions(optionsEnd == arguments.end() ? optionsEnd : optionsEnd + 1,
                                                arguments.end());
    CLI::App app("", "korvan-flash");
    app.allow_extras();
    // On Windows CLI11 would take "/path/fw.dat" for a "/option" by default.
    app.allow_windows_style_options(false);
    app.require_subcommand(0, 1);
    CLI::Option* version = app.add_flag("--version");
    std::vector<CommandParser> parsers;
    parsers.reserve(CommandDeclarations().size());
    for (const CommandDeclaration& declaration : CommandDeclarations()) {
        CommandParser& parser = parsers.emplace_back(CommandParser{&declaration, nullptr, {}, {}});
        parser.app = app.add_subcommand(declaration.name);
        parser.app->allow_extras();
        // Required, so that an option's optional value leaves the FILE its
        // argument; unless it may follow "--", which CLI11 does not see.
        if (!declaration.argument.empty()) {
            CLI::Option* argument = parser.app->add_option(declaration.argument, parser.argument);
            if (declaration.argument == "FILE" && afterOptions.empty())
                argument->required();
        }
        for (const OptionDeclaration& option : declaration.options)
            parser.options.emplace_back(&option, AddOption(*parser.app, option));
    }

    const auto parsedCommand = [&parsers]() -> CommandParser* {
        const auto it = std::find_if(parsers.begin(), parsers.end(), [](const auto& p) { return p.app->parsed(); });
        return it == parsers.end() ? nullptr : &*it;
    };
    const auto commandOf = [](const CommandParser* parser) {
        return parser ? std::optional(parser->declaration->command) : std::nullopt;
    };
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(std::make_reverse_iterator(optionsEnd), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        Options options;
        if (const CommandParser* asked = parsedCommand(); asked && asked->declaration->command != Command::Help)
            options.helpFor = asked->declaration->command;
        return {options, {}, {}};
    } catch (const CLI::RequiredError& error) {
        const CommandParser* missing = parsedCommand();
        if (!missing)
            return Error(error.what());
        return Error(missing->declaration->name + " needs a " + missing->declaration->argument,
                     missing->declaration->command);
    } catch (const CLI::ArgumentMismatch& mismatch) {
        return Error(MissingValue(mismatch), commandOf(parsedCommand()));
    } catch (const CLI::ParseError& error) {
        return Error(error.what(), commandOf(parsedCommand()));
    }

    // What the program itself was given besides a command.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
        const std::string& extra = extras.front();
        if (extra.size() > 1 && extra[0] == '-')
            return Error("unknown option " + extra.substr(0, extra.find('=')));
        return Error("unknown command \"" + extra + "\" (commands: " + CommandList() + ")");
    }
    if (version->count() > 0) {
        Options options;
        options.command = Command::Version;
        return {options, {}, {}};
    }
    if (CommandParser* chosen = parsedCommand())
        return Finish(*chosen, afterOptions);
    return Error("a COMMAND is needed");
}

} // namespace cli
