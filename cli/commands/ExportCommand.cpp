// export IMAGE [-o FILE] [--format csv|json]: all five teams as a stat file.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/CommandValues.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TExportOptions {
    std::string Image;
    // The default is the value that stands for standard output, so leaving out -o needs no case of
    // its own.
    std::string Output {StandardOutput};
    std::optional<std::string> Format;
};

void Export(const TExportOptions& options)
{
    // The output's name is offered as a hint for the format only when it is a real file; standard
    // output has no extension to go by.
    const TSheetFormat format
        = SheetFormat(options.Format, options.Output == StandardOutput ? std::nullopt : std::optional(options.Output));
    RefuseOutputOverInputs(options.Output, {options.Image});

    // The whole text is built before WriteOutput is called, so an image that cannot be read leaves
    // the output file as it was.
    const std::string text = FormatSheet(ReadSheet(options.Image, AllTeams()), AllTeams(), format);
    WriteOutput(options.Output, text);
}

} // namespace

void AddExportCommand(CLI::App& app)
{
    // The callback holds a share, as the options are filled and used after this function ends.
    auto options = std::make_shared<TExportOptions>();
    auto* command = app.add_subcommand("export", "Write all five teams' stats as CSV or JSON");
    command->add_option("IMAGE", options->Image, "ROM image (.gb)")->required()->type_name("");
    command->add_option("-o,--output", options->Output, "File to write; - or none: standard output")->type_name("FILE");
    command->add_option("--format", options->Format, "csv or json (default: by the file's extension, else csv)")
        ->type_name("FORMAT");
    command->callback([options] { Export(*options); });
}
