// tarnwick-stats: the editor's team stats from the command line, on the same
// core as the window.

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/MessageText.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Failure is for an operation that went wrong, usage for a command line that could not be
// accepted; scripts can tell the two apart.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr const char* ProgramName = "tarnwick-stats";

// Messages go to standard error, which keeps them out of a result sent to standard output. The
// text passes through Printable because it may quote file names and arguments.
void Complain(const std::string& line)
{
    std::cerr << ProgramName << ": " << Printable(line) << '\n';
}

// The usage line names a command's required options, as its positionals:
// "set IMAGE VALUE --team NAME --member 1..5 --stat STAT [OPTIONS]".
class TUsageFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override
    {
        std::string usage = get_label("Usage") + ": " + name;
        // Positionals come first, then the required options by name; the optional ones are only
        // hinted at by [OPTIONS].
        for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            usage += " " + make_option_usage(option);
        for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->nonpositional() && o->get_required(); })) {
            // Without the list of values that a check adds to the type's name.
            const std::string type = option->get_type_name();
            // A type name "STAT:{a,b}" is cut to "STAT". Without a colon, find gives npos and
            // substr keeps the whole name.
            usage += " " + option->get_name() + " " + type.substr(0, type.find(':'));
        }
        if (!app->get_options([](const CLI::Option* o) { return o->nonpositional() && !o->get_required(); }).empty())
            usage += " [" + get_label("OPTIONS") + "]";
        if (!app->get_subcommands([](const CLI::App*) { return true; }).empty())
            usage += " COMMAND";
        return usage + "\n";
    }
};

const CLI::App* FindCommand(const CLI::App& app, const std::string& name)
{
    // With a filter, get_subcommands searches all the registered commands; without one it returns
    // those that were parsed.
    const auto found = app.get_subcommands([&](const CLI::App* command) { return command->get_name() == name; });
    return found.empty() ? nullptr : found.front();
}

std::string CommandList(const CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return "the commands are " + Listed(names, "and");
}

// Returns the status instead of throwing, because it is used both before the parse and from within
// the help command.
[[nodiscard]] int UnknownCommand(const std::string& name, const CLI::App& app)
{
    Complain("unknown command '" + Shown(name) + "'; " + CommandList(app));
    std::cerr << "Run '" << ProgramName << " help' for more information.\n";
    return ExitUsage;
}

[[nodiscard]] int NoCommand(const CLI::App& app)
{
    Complain("a command is needed; " + CommandList(app));
    std::cerr << "Run '" << ProgramName << " help' for more information.\n";
    return ExitUsage;
}

// Help goes to standard output and is not a command's result: no output check.
void AddHelp(CLI::App& app, int& status)
{
    // Stays empty for a plain `help`, which sets that case apart from a named command. It is
    // shared with the callback, while `app` and `status` are taken by reference and must outlive
    // the parse, as StatsMain's locals do.
    auto topic = std::make_shared<std::optional<std::string>>();
    auto* command = app.add_subcommand("help", "Print the program's usage, or a command's");
    command->add_option("COMMAND", *topic, "The command to describe")->type_name("");
    command->callback([&app, &status, topic] {
        if (!*topic) {
            // app.help() would describe the help command itself, the one parsed.
            std::cout << app.get_formatter()->make_help(&app, ProgramName, CLI::AppFormatMode::Normal);
            status = 0;
        } else if (const auto* described = FindCommand(app, **topic)) {
            std::cout << described->help(ProgramName);
            status = 0;
        } else {
            // A callback returns nothing, so the exit status reaches StatsMain through this
            // reference.
            status = UnknownCommand(**topic, app);
        }
    });
}

// The command's own words for what the parser found wrong, which would
// otherwise echo whatever it was given in full.
std::string ParseFault(const CLI::App& app, const CLI::App* command, const CLI::ParseError& error)
{
    // Arguments that nothing took: first those left at the program's level, then those left at the
    // command's.
    std::vector<std::string> rest = app.remaining();
    if (!command)
        return (rest.empty() ? "a command is needed" : "unknown option '" + Shown(rest.front()) + "'") + "; " + CommandList(app);
    for (const auto& argument : command->remaining())
        rest.push_back(argument);
    const std::string name = command->get_name();
    // Something was left over. The first such argument is named, followed by the options the
    // command does take.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) && !rest.empty()) {
        std::vector<std::string> options;
        for (const CLI::Option* option : command->get_options([](const CLI::Option* o) { return o->nonpositional(); }))
            options.push_back(option->get_name());
        const std::string takes = options.empty() ? "" : "; " + name + " takes " + Listed(options, "and");
        // A lone - stands for standard output and not for an option, so it is called an unexpected
        // argument.
        if (rest.front().starts_with('-') && rest.front() != "-")
            return "unknown option '" + Shown(rest.front()) + "'" + takes;
        return "unexpected argument '" + Shown(rest.front()) + "'" + takes;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // The parser's words start with the option's name.
        const std::string what = error.what();
        // For "--team: ..." this gives --team. If the text before the colon is no option's name,
        // the lookup returns null and the general wording below is used.
        const std::string option = what.substr(0, what.find(':'));
        if (const CLI::Option* found = command->get_option_no_throw(option); found && found->nonpositional())
            return option + " needs a value after it: " + found->get_description();
    }
    std::string said = error.what();
    // A positional may be missing only because its value looked like an option. For `show
    // -game.gb` the parser lacks IMAGE and has -game.gb left over, so the advice is `show --
    // -game.gb`. Arguments that start with two dashes are passed over here.
    if (dynamic_cast<const CLI::RequiredError*>(&error))
        for (const auto& argument : rest)
            if (argument.starts_with('-') && argument.size() > 1 && !argument.starts_with("--"))
                return said + "; '" + Shown(argument) + "' was taken as an option: put -- before a name or value that starts"
                    + " with -, as in " + ProgramName + " " + name + " -- " + Shown(argument);
    // Anything else it quotes is cut as every quote is.
    std::string held;
    std::size_t at = 0;
    while (at < said.size()) {
        // The message is walked word by word and its spaces are put back. For the last word find
        // gives npos, which min turns into the end of the text; `at` then lands past the end and
        // the loop stops.
        const std::size_t space = std::min(said.find(' ', at), said.size());
        held += Shown(std::string_view(said).substr(at, space - at));
        if (space < said.size())
            held += ' ';
        at = space + 1;
    }
    return held;
}

[[nodiscard]] int ParseFailure(const CLI::App& app, const CLI::ParseError& error)
{
    // Without a filter this lists the commands that were parsed. It is empty when the fault came
    // before any command was recognised, and the message then speaks for the program as a whole.
    const auto parsed = app.get_subcommands();
    const CLI::App* command = parsed.empty() ? nullptr : parsed.front();
    Complain((command ? command->get_name() + ": " : "") + ParseFault(app, command, error));
    std::cerr << "Run '" << ProgramName << " help" << (command ? " " + command->get_name() : "") << "' for more information.\n";
    return ExitUsage;
}

// What the command said went wrong; the exit status.
[[nodiscard]] int CommandFailure(const CLI::App& app)
{
    const auto parsed = app.get_subcommands();
    const std::string command = parsed.empty() ? "" : parsed.front()->get_name();
    try {
        // Rethrows the exception being handled, so that its type can be sorted out here. This
        // function may therefore be called only from inside a catch block; elsewhere a bare throw
        // ends the program.
        throw;
    } catch (const TUsageError& error) {
        Complain(command + ": " + error.what());
        std::cerr << "Run '" << ProgramName << " help " << command << "' for more information.\n";
        // A usage error found by a command itself gets the same status and the same hint as one
        // found by the parser.
        return ExitUsage;
    } catch (const TCommandError& error) {
        // One failure can carry several lines, as a stat file with many faults does; each gets the
        // program's name in front.
        for (const auto& line : error.Lines)
            Complain(line);
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
    } catch (const std::exception& error) {
        // A fault of the program's own; still a message, never a crash.
        Complain(std::string("unexpected failure: ") + error.what());
    }
    return ExitFailure;
}

} // namespace

int StatsMain(std::vector<std::string> arguments)
{
    CLI::App app {"Shows and changes the team stats of a Game Boy ROM image, exchanges them with\n"
                  "spreadsheets (CSV) and scripts (JSON), and makes and applies IPS and BPS patches.",
        ProgramName};
    // Only - and -- start an option; /game.gb is a path on every system.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string(ProgramName) + " " TARNWICK_VERSION);
    // Exactly one command must be given.
    app.require_subcommand(1, 1);
    app.formatter(std::make_shared<TUsageFormatter>());
    app.footer("Exit status: 0 on success, 1 when the operation fails, 2 for bad usage.\n"
               "Run '" + std::string(ProgramName) + " help COMMAND' for a command's options.");

    // Subcommands take over the formatter and the option style when they are created, so these
    // settings must be made before this loop. The order here is also the order in which
    // CommandList names the commands.
    for (const auto add : {AddShowCommand, AddSetCommand, AddExportCommand, AddImportCommand, AddDiffCommand, AddPatchCommand,
             AddApplyCommand, AddInfoCommand})
        add(app);
    // Only help changes this. The other commands report failure by throwing, so a parse that
    // returns normally means success for them.
    int status = 0;
    AddHelp(app, status);

    // Said before the parser's own words, which would only ask for a command.
    if (arguments.size() < 2)
        return NoCommand(app);
    // The first element is the program's name and the second should be a command. What starts with
    // a dash, such as --version, is left to the parser.
    if (!arguments[1].starts_with('-') && !FindCommand(app, arguments[1]))
        return UnknownCommand(arguments[1], app);

    // The parser wants argc and argv. The pointers lead into the strings of `arguments`, which
    // must not be changed or moved until the parse is over.
    std::vector<char*> argumentPointers;
    for (auto& argument : arguments)
        argumentPointers.push_back(argument.data());
    try {
        // The chosen command's callback runs inside this call, so what it throws arrives at the
        // handlers below together with the parser's own errors.
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::CallForHelp& request) {
        // The help and version requests derive from ParseError, so they must be caught before it
        // or they would be reported as bad usage. exit() prints the text and gives the status.
        return app.exit(request);
    } catch (const CLI::CallForAllHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForVersion& request) {
        return app.exit(request);
    } catch (const CLI::ParseError& error) {
        return ParseFailure(app, error);
    } catch (...) {
        // Called while the exception is still being handled, which the bare throw in
        // CommandFailure relies on.
        return CommandFailure(app);
    }
    return status;
}
