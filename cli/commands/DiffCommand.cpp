// diff ORIGINAL EDITED: the stats that differ, one a line.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/CommandValues.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TDiffOptions {
    std::string Original, Edited;
};

void Diff(const TDiffOptions& options)
{
    // Standard output may be redirected to one of the images, so it is held against both before
    // they are read.
    RefuseOutputOverInputs(std::string(StandardOutput), {options.Original, options.Edited});
    // Both sheets are read before any line is printed, so a failure on EDITED leaves no partial
    // list.
    const TStatSheet before = ReadSheet(options.Original, AllTeams());
    const TStatSheet after = ReadSheet(options.Edited, AllTeams());

    std::string lines;
    for (int t = 0; t < TeamCount; ++t)
        for (int m = 1; m <= MemberCount; ++m)
            for (int s = 0; s < StatCount; ++s) {
                // Teams and stats count from 0 but members from 1, and StatByte takes the member
                // as counted here.
                const auto from = before[static_cast<std::size_t>(t)][StatByte(m, s)];
                const auto to = after[static_cast<std::size_t>(t)][StatByte(m, s)];
                // A stat changed from 100 to 120 gives a line ending in ": 100 -> 120"; equal
                // stats add nothing, so matching images leave the text empty.
                if (from != to)
                    lines += std::string(TeamNames[static_cast<std::size_t>(t)]) + " member " + std::to_string(m) + " "
                        + std::string(StatCaptions[static_cast<std::size_t>(s)]) + ": " + std::to_string(from) + " -> "
                        + std::to_string(to) + "\n";
            }
    Print(lines);
}

} // namespace

void AddDiffCommand(CLI::App& app)
{
    // Shared with the callback, which runs during the parse, after this function has returned.
    auto options = std::make_shared<TDiffOptions>();
    auto* command = app.add_subcommand("diff", "List the stats that differ between two images");
    command->add_option("ORIGINAL", options->Original, "ROM image (.gb)")->required()->type_name("");
    command->add_option("EDITED", options->Edited, "ROM image (.gb)")->required()->type_name("");
    command->callback([options] { Diff(*options); });
}
