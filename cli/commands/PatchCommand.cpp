// patch ORIGINAL EDITED -o FILE [--format ips|bps]: the bytes that differ, as a patch.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/CommandValues.h"
#include "cli/Patch.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TPatchOptions {
    std::string Original, Edited, Output;
    std::optional<std::string> Format;
};

void MakePatch(const TPatchOptions& options)
{
    // A given --format wins over the file's name, so a patch may have any extension as long as the
    // format is stated.
    const std::string format = options.Format ? Choice("--format", *options.Format, {"ips", "bps"}) : Extension(options.Output);
    // Standard output has no extension, so `-o -` without --format ends here, before either image
    // is read.
    if (format != "ips" && format != "bps")
        throw TUsageError("-o: name the patch FILE.ips or FILE.bps, or give --format");
    RefuseOutputOverInputs(options.Output, {options.Original, options.Edited});

    const TBytes original = ReadInput(options.Original);
    const TBytes edited = ReadInput(options.Edited);
    TBytes patch;
    try {
        // The order of the arguments is the direction of the patch: applied to ORIGINAL, it gives
        // EDITED.
        patch = format == "ips" ? MakeIpsPatch(original, edited) : MakeBpsPatch(original, edited);
    } catch (const TPatchError& error) {
        // The fault is reported against EDITED, and as this throws before WriteOutput, no patch
        // file is written.
        throw TCommandError({options.Edited + ": " + error.what()});
    }
    WriteOutput(options.Output, patch);
}

} // namespace

void AddPatchCommand(CLI::App& app)
{
    // The parser keeps references to these fields, so they must outlive this function; the
    // callback's copy sees to that.
    auto options = std::make_shared<TPatchOptions>();
    auto* command = app.add_subcommand("patch", "Make an IPS or BPS patch from ORIGINAL to EDITED");
    command->add_option("ORIGINAL", options->Original, "ROM image (.gb)")->required()->type_name("");
    command->add_option("EDITED", options->Edited, "ROM image (.gb)")->required()->type_name("");
    // Required, since there is no default place for a patch.
    command->add_option("-o,--output", options->Output, "Patch to write, FILE.ips or FILE.bps; - for standard output")
        ->required()->type_name("FILE");
    command->add_option("--format", options->Format, "ips or bps (default: by the file's extension)")->type_name("FORMAT");
    command->callback([options] { MakePatch(*options); });
}
