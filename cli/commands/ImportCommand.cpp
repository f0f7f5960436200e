// import IMAGE FILE [--format csv|json] [--fix-checksum]: a whole stat file,
// checked, then the bytes that differ written in place.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/CommandValues.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TImportOptions {
    std::string Image, File;
    std::optional<std::string> Format;
    bool FixChecksum = false;
};

void Import(const TImportOptions& options)
{
    const TSheetFormat format = SheetFormat(options.Format, options.File);
    RefuseOutputOverInputs(std::string(StandardOutput), {options.Image, options.File});
    OnFile(options.Image, [&] { RequireRegularFile(options.Image); });

    // The file's faults fail the import before the image is touched.
    const TBytes bytes = ReadInput(options.File, StatFileBound);
    TStatSheet sheet;
    try {
        sheet = ParseSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), format, options.File);
    } catch (const TSheetErrors& errors) {
        auto lines = errors.Messages;
        lines.push_back(options.Image + ": nothing written");
        throw TCommandError(lines);
    }

    // Every record read before any is written; one the image is too short to
    // hold is empty, and written whole, which lengthens the image as the
    // window does.
    const TFileLock lock = LockImage(options.Image);
    std::array<std::optional<TTeamStatRecord>, TeamCount> current;
    for (int t = 0; t < TeamCount; ++t)
        current[static_cast<std::size_t>(t)] = OnFile(options.Image, [&] { return ReadTeamIfPresent(options.Image, t); });
    std::vector<int> changed;
    for (int t = 0; t < TeamCount; ++t)
        if (current[static_cast<std::size_t>(t)] != sheet[static_cast<std::size_t>(t)])
            changed.push_back(t);
    for (const int t : changed) {
        const auto& wanted = sheet[static_cast<std::size_t>(t)];
        if (const auto& before = current[static_cast<std::size_t>(t)])
            WriteChangedBytes(options.Image, t, *before, wanted);
        else
            OnFile(options.Image, [&] { WriteTeam(options.Image, t, wanted); });
    }
    const bool checksumWritten = options.FixChecksum && FixChecksumInPlace(options.Image);

    if (changed.empty()) {
        Print(checksumWritten ? "No team differs; the global checksum written.\n" : "No team differs; nothing written.\n");
        return;
    }
    std::string written = "Written:";
    for (const int t : changed)
        written += " " + std::string(TeamNames[static_cast<std::size_t>(t)]);
    Print(written + "\n");
}

} // namespace

void AddImportCommand(CLI::App& app)
{
    auto options = std::make_shared<TImportOptions>();
    auto* command = app.add_subcommand("import", "Write stats from a CSV or JSON file into the image");
    command->add_option("IMAGE", options->Image, "ROM image (.gb)")->required()->type_name("");
    command->add_option("FILE", options->File, "Stats as export writes them")->required()->type_name("");
    command->add_option("--format", options->Format, "csv or json (default: by the file's extension, else csv)")
        ->type_name("FORMAT");
    command->add_flag("--fix-checksum", options->FixChecksum, "Make the global checksum hold afterwards");
    command->callback([options] { Import(*options); });
}
