// tarnwick-stats: the editor's team stats from the command line, on the same
// core as the window.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/MessageText.h"
#include "cli/StatSheet.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <new>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr const char* ProgramName = "tarnwick-stats";

std::vector<std::string> Names(const auto& list)
{
    return {list.begin(), list.end()};
}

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

[[nodiscard]] int UnknownCommand(const std::string& name, const CLI::App& app)
{
    std::string list;
    const auto commands = app.get_subcommands([](const CLI::App*) { return true; });
    for (std::size_t i = 0; i < commands.size(); ++i)
        list += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + commands[i]->get_name();
    Complain("unknown command '" + Shown(name) + "'; the commands are " + list);
    std::cerr << "Run '" << ProgramName << " help' for more information.\n";
    return ExitUsage;
}

CLI::Option* AddImage(CLI::App* command, std::string& image, const char* name = "IMAGE")
{
    return command->add_option(name, image, "ROM image (.gb)")->required()->type_name("");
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

    const auto teamNames = Names(TeamNames);
    const auto statKeys = Names(StatKeys);

    TShowOptions show;
    auto* showCommand = app.add_subcommand("show", "Print the teams' stats, member by member");
    AddImage(showCommand, show.Image);
    showCommand->add_option("--team", show.Team, "Only this team")->check(CLI::IsMember(teamNames, CLI::ignore_case));
    showCommand->add_option("--format", show.Format, "table (default), csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}, CLI::ignore_case));

    TSetOptions set;
    auto* setCommand = app.add_subcommand("set", "Change one stat of one member");
    AddImage(setCommand, set.Image);
    setCommand->add_option("--team", set.Team, "Team name")->required()->check(CLI::IsMember(teamNames, CLI::ignore_case))
        ->type_name("NAME");
    setCommand->add_option("--member", set.Member, "Member, numbered left to right")->required()->type_name("1..5");
    setCommand->add_option("--stat", set.Stat, "hp, power, speed or defence")->required()
        ->check(CLI::IsMember(statKeys, CLI::ignore_case))->type_name("STAT");
    setCommand->add_option("VALUE", set.Value, "0..255, decimal or hexadecimal ($1F, 0x1F)")->required()->type_name("");
    setCommand->add_flag("--fix-checksum", set.FixChecksum, "Make the global checksum hold afterwards");
    setCommand->footer("Example: " + std::string(ProgramName) + " set game.gb --team Reihou --member 3 --stat speed 120");

    TExportOptions exportOptions;
    auto* exportCommand = app.add_subcommand("export", "Write all five teams' stats as CSV or JSON");
    AddImage(exportCommand, exportOptions.Image);
    exportCommand->add_option("-o,--output", exportOptions.Output, "File to write; - or none: standard output");
    exportCommand->add_option("--format", exportOptions.Format, "csv or json (default: by the file's extension, else csv)")
        ->check(CLI::IsMember({"csv", "json"}, CLI::ignore_case));

    TImportOptions import;
    auto* importCommand = app.add_subcommand("import", "Write stats from a CSV or JSON file into the image");
    AddImage(importCommand, import.Image);
    importCommand->add_option("FILE", import.File, "Stats as export writes them")->required()->type_name("");
    importCommand->add_option("--format", import.Format, "csv or json (default: by the file's extension, else csv)")
        ->check(CLI::IsMember({"csv", "json"}, CLI::ignore_case));
    importCommand->add_flag("--fix-checksum", import.FixChecksum, "Make the global checksum hold afterwards");

    std::string original, edited;
    auto* diffCommand = app.add_subcommand("diff", "List the stats that differ between two images");
    AddImage(diffCommand, original, "ORIGINAL");
    AddImage(diffCommand, edited, "EDITED");

    TPatchOptions patch;
    auto* patchCommand = app.add_subcommand("patch", "Make an IPS or BPS patch from ORIGINAL to EDITED");
    AddImage(patchCommand, patch.Original, "ORIGINAL");
    AddImage(patchCommand, patch.Edited, "EDITED");
    patchCommand->add_option("-o,--output", patch.Output, "Patch to write, FILE.ips or FILE.bps; - for standard output")
        ->required()->type_name("FILE");
    patchCommand->add_option("--format", patch.Format, "ips or bps (default: by the file's extension)")
        ->check(CLI::IsMember({"ips", "bps"}, CLI::ignore_case));

    TApplyOptions apply;
    auto* applyCommand = app.add_subcommand("apply", "Apply an IPS or BPS patch to an image");
    AddImage(applyCommand, apply.Image);
    applyCommand->add_option("PATCH", apply.Patch, "FILE.ips or FILE.bps")->required()->type_name("");
    applyCommand->add_option("-o,--output", apply.Output, "Image to write; - for standard output (default: IMAGE itself)");
    applyCommand->add_flag("--fix-checksum", apply.FixChecksum, "Make the global checksum hold in the result");

    std::string infoImage;
    auto* infoCommand = app.add_subcommand("info", "Size, title and checksums of an image");
    AddImage(infoCommand, infoImage);

    std::optional<std::string> helpTopic;
    auto* helpCommand = app.add_subcommand("help", "Print the program's usage, or a command's");
    helpCommand->add_option("COMMAND", helpTopic, "The command to describe")->type_name("");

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
        const auto parsed = app.get_subcommands();
        Complain((parsed.empty() ? "" : parsed.front()->get_name() + ": ") + error.what());
        std::cerr << "Run '" << ProgramName << " help" << (parsed.empty() ? "" : " " + parsed.front()->get_name())
                  << "' for more information.\n";
        return ExitUsage;
    }

    if (*helpCommand) {
        if (!helpTopic) {
            // app.help() would describe the help command itself, the one parsed.
            std::cout << app.get_formatter()->make_help(&app, ProgramName, CLI::AppFormatMode::Normal);
            return 0;
        }
        const auto* topic = FindCommand(app, *helpTopic);
        if (!topic)
            return UnknownCommand(*helpTopic, app);
        std::cout << topic->help(ProgramName);
        return 0;
    }

    try {
        if (*showCommand)
            ShowCommand(show, std::cout);
        else if (*setCommand)
            SetCommand(set);
        else if (*exportCommand)
            ExportCommand(exportOptions, std::cout);
        else if (*importCommand)
            ImportCommand(import, std::cout);
        else if (*diffCommand)
            DiffCommand(original, edited, std::cout);
        else if (*patchCommand)
            PatchCommand(patch, std::cout);
        else if (*applyCommand)
            ApplyCommand(apply, std::cout);
        else if (*infoCommand)
            InfoCommand(infoImage, std::cout);
        std::cout.flush();
        if (!std::cout) {
            Complain("standard output: I/O error 1");
            return ExitFailure;
        }
        return 0;
    } catch (const TUsageError& error) {
        const std::string command = app.get_subcommands().front()->get_name();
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
