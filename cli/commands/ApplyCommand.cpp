// apply IMAGE PATCH [-o OUT] [--fix-checksum]: the patched image, written to
// OUT or, in place, over IMAGE.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/Patch.h"
#include "cli/SystemFile.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TApplyOptions {
    std::string Image, Patch;
    // Empty means in place: the result goes over Image.
    std::optional<std::string> Output;
    bool FixChecksum = false;
};

void Apply(const TApplyOptions& options)
{
    const std::string& output = options.Output ? *options.Output : options.Image;
    // Declared outside the branch so that its destructor runs after WriteOutput. With -o it stays
    // empty, as the image is then only read.
    std::optional<TFileLock> lock;
    if (options.Output) {
        RefuseOutputOverInputs(output, {options.Image, options.Patch});
    } else {
        // Held until the result has taken the image's place.
        lock.emplace(LockImage(options.Image));
        // Replacing the image would leave its other names with the old bytes.
        if (const auto facts = FactsOfPath(options.Image); facts && facts->Kind == TFileKind::Regular && facts->Links > 1)
            throw TCommandError({options.Image + ": has " + std::to_string(facts->Links)
                + " hard links, which replacing it would split; nothing written (give -o to write the result elsewhere)"});
    }

    // Both inputs are held in memory in full before anything is written, so writing over IMAGE
    // cannot disturb the reading.
    const TBytes image = ReadInput(options.Image);
    const TBytes patch = ReadInput(options.Patch);
    TBytes result;
    try {
        result = ApplyPatch(image, patch);
    } catch (const TPatchError& error) {
        // WrongImage decides which file the message blames: the image, when the patch was made for
        // another one, or else the patch itself. Either way WriteOutput is not reached.
        if (error.WrongImage)
            throw TCommandError({options.Image + ": the patch " + options.Patch + " was " + error.what() + "; nothing written"});
        throw TCommandError({options.Patch + ": " + error.what() + "; nothing written"});
    }
    // The checksum is set in the result in memory, so the file is written once, already with it.
    if (options.FixChecksum)
        FixChecksum(result, output);
    WriteOutput(output, result);
}

} // namespace

void AddApplyCommand(CLI::App& app)
{
    // The parser fills these fields after this function has returned. The callback's copy of the
    // pointer keeps them alive until then.
    auto options = std::make_shared<TApplyOptions>();
    auto* command = app.add_subcommand("apply", "Apply an IPS or BPS patch to an image");
    command->add_option("IMAGE", options->Image, "ROM image (.gb)")->required()->type_name("");
    command->add_option("PATCH", options->Patch, "FILE.ips or FILE.bps")->required()->type_name("");
    command->add_option("-o,--output", options->Output, "Image to write; - for standard output (default: IMAGE itself)")
        ->type_name("FILE");
    command->add_flag("--fix-checksum", options->FixChecksum, "Make the global checksum hold in the result");
    command->callback([options] { Apply(*options); });
}
