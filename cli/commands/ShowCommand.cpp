// show IMAGE [--team NAME] [--format table|csv|json]: the teams' stats, printed.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/CommandValues.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TShowOptions {
    std::string Image;
    std::optional<std::string> Team;
    std::string Format = "table";
};

void Show(const TShowOptions& options)
{
    // The braces make a list of one element holding the team's index, not a list of that many
    // elements. The same list goes to ReadSheet and FormatSheet, so only teams that were read are
    // printed.
    const std::vector<int> teams = options.Team ? std::vector<int> {TeamIndex(*options.Team)} : AllTeams();
    const std::string format = Choice("--format", options.Format, {"table", "csv", "json"});
    RefuseOutputOverInputs(std::string(StandardOutput), {options.Image});

    const TStatSheet sheet = ReadSheet(options.Image, teams);
    // Choice has let through only the three names, so what is neither csv nor json here is table.
    Print(FormatSheet(sheet, teams, format == "csv" ? TSheetFormat::Csv : format == "json" ? TSheetFormat::Json : TSheetFormat::Table));
}

} // namespace

void AddShowCommand(CLI::App& app)
{
    // Kept alive by the callback, as parsing happens after this function returns.
    auto options = std::make_shared<TShowOptions>();
    auto* command = app.add_subcommand("show", "Print the teams' stats, member by member");
    command->add_option("IMAGE", options->Image, "ROM image (.gb)")->required()->type_name("");
    command->add_option("--team", options->Team, "Only this team")->type_name("NAME");
    command->add_option("--format", options->Format, "table (default), csv or json")->type_name("FORMAT");
    command->callback([options] { Show(*options); });
}
