// tarnwick-stats: the editor's team stats from the command line, on the same
// core as the window.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/MessageText.h"
#include "cli/StatSheet.h"
#include "error/TEditorError.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr const char* ProgramName = "tarnwick-stats";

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
        for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            usage += " " + make_option_usage(option);
        for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->nonpositional() && o->get_required(); })) {
            // Without the list of values that a check adds to the type's name.
            const std::string type = option->get_type_name();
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
    const auto found = app.get_subcommands([&](const CLI::App* command) { return command->get_name() == name; });
    return found.empty() ? nullptr : found.front();
}

// "a, b and c", with `last` in place of "and".
std::string Listed(const std::vector<std::string>& names, const std::string& last)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " " + last + " " : ", ") + names[i];
    return list;
}

[[nodiscard]] int UnknownCommand(const std::string& name, const CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    Complain("unknown command '" + Shown(name) + "'; the commands are " + Listed(names, "and"));
    std::cerr << "Run '" << ProgramName << " help' for more information.\n";
    return ExitUsage;
}

CLI::Option* AddImage(CLI::App* command, std::string& image, const char* name = "IMAGE")
{
    return command->add_option(name, image, "ROM image (.gb)")->required()->type_name("");
}

// The command's action, its failures turned into messages; the exit status.
[[nodiscard]] int RunCommand(const std::string& command, const std::function<void()>& action)
{
    try {
        action();
        std::cout.flush();
        if (!std::cout) {
            Complain("standard output: " + TEditorError(TErrorKind::CloseFailed).Message());
            return ExitFailure;
        }
        return 0;
    } catch (const TUsageError& error) {
        Complain(command + ": " + error.what());
        std::cerr << "Run '" << ProgramName << " help " << command << "' for more information.\n";
        return ExitUsage;
    } catch (const TCommandError& error) {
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

// The parser calls `action` once the whole command line is good; the options
// it reads live as long as the callback that holds them.
void OnParsed(CLI::App* command, int& status, std::function<void()> action)
{
    command->callback([command, &status, action = std::move(action)] { status = RunCommand(command->get_name(), action); });
}

// As the parser takes a list of names.
std::vector<std::string> Names(const auto& list)
{
    return {list.begin(), list.end()};
}

void AddShow(CLI::App& app, int& status)
{
    auto options = std::make_shared<TShowOptions>();
    auto* command = app.add_subcommand("show", "Print the teams' stats, member by member");
    AddImage(command, options->Image);
    command->add_option("--team", options->Team, "Only this team")->check(CLI::IsMember(Names(TeamNames), CLI::ignore_case));
    command->add_option("--format", options->Format, "table (default), csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}, CLI::ignore_case));
    OnParsed(command, status, [options] { ShowCommand(*options, std::cout); });
}

void AddSet(CLI::App& app, int& status)
{
    auto options = std::make_shared<TSetOptions>();
    auto* command = app.add_subcommand("set", "Change one stat of one member");
    AddImage(command, options->Image);
    command->add_option("--team", options->Team, "Team name")->required()->check(CLI::IsMember(Names(TeamNames), CLI::ignore_case))
        ->type_name("NAME");
    command->add_option("--member", options->Member, "Member, numbered left to right")->required()->type_name("1.." + std::to_string(MemberCount));
    command->add_option("--stat", options->Stat, Listed(Names(StatKeys), "or"))->required()
        ->check(CLI::IsMember(Names(StatKeys), CLI::ignore_case))->type_name("STAT");
    command->add_option("VALUE", options->Value, "0.." + std::to_string(MaxStatValue) + ", decimal or hexadecimal ($1F, 0x1F)")
        ->required()->type_name("");
    command->add_flag("--fix-checksum", options->FixChecksum, "Make the global checksum hold afterwards");
    command->footer("Example: " + std::string(ProgramName) + " set game.gb --team Reihou --member 3 --stat speed 120");
    OnParsed(command, status, [options] { SetCommand(*options); });
}

void AddExport(CLI::App& app, int& status)
{
    auto options = std::make_shared<TExportOptions>();
    auto* command = app.add_subcommand("export", "Write all five teams' stats as CSV or JSON");
    AddImage(command, options->Image);
    command->add_option("-o,--output", options->Output, "File to write; - or none: standard output");
    command->add_option("--format", options->Format, "csv or json (default: by the file's extension, else csv)")
        ->check(CLI::IsMember({"csv", "json"}, CLI::ignore_case));
    OnParsed(command, status, [options] { ExportCommand(*options, std::cout); });
}

void AddImport(CLI::App& app, int& status)
{
    auto options = std::make_shared<TImportOptions>();
    auto* command = app.add_subcommand("import", "Write stats from a CSV or JSON file into the image");
    AddImage(command, options->Image);
    command->add_option("FILE", options->File, "Stats as export writes them")->required()->type_name("");
    command->add_option("--format", options->Format, "csv or json (default: by the file's extension, else csv)")
        ->check(CLI::IsMember({"csv", "json"}, CLI::ignore_case));
    command->add_flag("--fix-checksum", options->FixChecksum, "Make the global checksum hold afterwards");
    OnParsed(command, status, [options] { ImportCommand(*options, std::cout); });
}

void AddDiff(CLI::App& app, int& status)
{
    auto images = std::make_shared<std::pair<std::string, std::string>>();
    auto* command = app.add_subcommand("diff", "List the stats that differ between two images");
    AddImage(command, images->first, "ORIGINAL");
    AddImage(command, images->second, "EDITED");
    OnParsed(command, status, [images] { DiffCommand(images->first, images->second, std::cout); });
}

void AddPatch(CLI::App& app, int& status)
{
    auto options = std::make_shared<TPatchOptions>();
    auto* command = app.add_subcommand("patch", "Make an IPS or BPS patch from ORIGINAL to EDITED");
    AddImage(command, options->Original, "ORIGINAL");
    AddImage(command, options->Edited, "EDITED");
    command->add_option("-o,--output", options->Output, "Patch to write, FILE.ips or FILE.bps; - for standard output")
        ->required()->type_name("FILE");
    command->add_option("--format", options->Format, "ips or bps (default: by the file's extension)")
        ->check(CLI::IsMember({"ips", "bps"}, CLI::ignore_case));
    OnParsed(command, status, [options] { PatchCommand(*options, std::cout); });
}

void AddApply(CLI::App& app, int& status)
{
    auto options = std::make_shared<TApplyOptions>();
    auto* command = app.add_subcommand("apply", "Apply an IPS or BPS patch to an image");
    AddImage(command, options->Image);
    command->add_option("PATCH", options->Patch, "FILE.ips or FILE.bps")->required()->type_name("");
    command->add_option("-o,--output", options->Output, "Image to write; - for standard output (default: IMAGE itself)");
    command->add_flag("--fix-checksum", options->FixChecksum, "Make the global checksum hold in the result");
    OnParsed(command, status, [options] { ApplyCommand(*options, std::cout); });
}

void AddInfo(CLI::App& app, int& status)
{
    auto image = std::make_shared<std::string>();
    auto* command = app.add_subcommand("info", "Size, title and checksums of an image");
    AddImage(command, *image);
    OnParsed(command, status, [image] { InfoCommand(*image, std::cout); });
}

// Help goes to standard output and is not a command's result: no output check.
void AddHelp(CLI::App& app, int& status)
{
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
            status = UnknownCommand(**topic, app);
        }
    });
}

[[nodiscard]] int ParseFailure(const CLI::App& app, const CLI::ParseError& error)
{
    const auto parsed = app.get_subcommands();
    Complain((parsed.empty() ? "" : parsed.front()->get_name() + ": ") + error.what());
    std::cerr << "Run '" << ProgramName << " help" << (parsed.empty() ? "" : " " + parsed.front()->get_name())
              << "' for more information.\n";
    return ExitUsage;
}

} // namespace

int StatsMain(std::vector<std::string> arguments)
{
    CLI::App app {"Shows and changes the team stats of a Game Boy ROM image, exchanges them with\n"
                  "spreadsheets (CSV) and scripts (JSON), and makes and applies IPS and BPS patches.",
        ProgramName};
    app.set_version_flag("--version", std::string(ProgramName) + " " TARNWICK_VERSION);
    app.require_subcommand(1, 1);
    app.formatter(std::make_shared<TUsageFormatter>());
    app.footer("Exit status: 0 on success, 1 when the operation fails, 2 for bad usage.\n"
               "Run '" + std::string(ProgramName) + " help COMMAND' for a command's options.");

    int status = 0;
    for (const auto add : {AddShow, AddSet, AddExport, AddImport, AddDiff, AddPatch, AddApply, AddInfo, AddHelp})
        add(app, status);

    // Said before the parser's own words, which would only ask for a command.
    if (arguments.size() > 1 && !arguments[1].starts_with('-') && !FindCommand(app, arguments[1]))
        return UnknownCommand(arguments[1], app);

    std::vector<char*> argumentPointers;
    for (auto& argument : arguments)
        argumentPointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::CallForHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForAllHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForVersion& request) {
        return app.exit(request);
    } catch (const CLI::ParseError& error) {
        return ParseFailure(app, error);
    }
    return status;
}
