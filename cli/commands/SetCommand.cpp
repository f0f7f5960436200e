// set IMAGE --team NAME --member 1..5 --stat STAT VALUE [--fix-checksum]:
// one byte of one record changed in place.

#include "cli/Command.h"
#include "cli/CommandFiles.h"
#include "cli/CommandValues.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TSetOptions {
    // Member and Value stay text here so that CommandLineNumber does the reading, with its own
    // ranges and with hexadecimal forms such as $1F.
    std::string Image, Team, Member, Stat, Value;
    bool FixChecksum = false;
};

void Set(const TSetOptions& options)
{
    // Every argument is checked before the image is locked or read, so bad usage never touches the
    // file.
    const int team = TeamIndex(options.Team);
    const int member = CommandLineNumber("--member", options.Member, 1, MemberCount);
    const int stat = FindStat(options.Stat);
    // FindStat gives a negative index for a name it does not know.
    if (stat < 0)
        throw TUsageError("--stat: unknown stat '" + Shown(options.Stat) + "'; the stats are hp, power, speed and defence");
    const int value = CommandLineNumber("VALUE", options.Value, 0, MaxStatValue);

    // Held to the end of the function, so that the read, the write and the checksum all see the
    // image under one lock.
    const TFileLock lock = LockImage(options.Image);
    const auto record = OnFile(options.Image, [&] { return ReadTeam(options.Image, team); });
    // The record as read is kept beside the edited copy, because WriteChangedBytes compares the
    // two. At most one byte differs, and none when the stat already has this value.
    auto edited = record;
    edited[StatByte(member, stat)] = static_cast<std::uint8_t>(value);
    WriteChangedBytes(options.Image, team, record, edited);
    // This must follow the write, as the checksum is computed over the image's bytes, the changed
    // stat among them.
    if (options.FixChecksum)
        FixChecksumInPlace(options.Image);
}

} // namespace

void AddSetCommand(CLI::App& app)
{
    // Owned by the callback once this function has returned; the parser writes into it later.
    auto options = std::make_shared<TSetOptions>();
    auto* command = app.add_subcommand("set", "Change one stat of one member");
    command->add_option("IMAGE", options->Image, "ROM image (.gb)")->required()->type_name("");
    command->add_option("--team", options->Team, "Nekketsu, Hanazono, Reihou, Rengou or Oklahoma")->required()->type_name("NAME");
    command->add_option("--member", options->Member, "Member, numbered left to right")->required()
        ->type_name("1.." + std::to_string(MemberCount));
    command->add_option("--stat", options->Stat, "hp, power, speed or defence")->required()->type_name("STAT");
    command->add_option("VALUE", options->Value, "0.." + std::to_string(MaxStatValue) + ", decimal or hexadecimal ($1F, 0x1F)")
        ->required()->type_name("");
    command->add_flag("--fix-checksum", options->FixChecksum, "Make the global checksum hold afterwards");
    command->footer("Example: tarnwick-stats set game.gb --team Reihou --member 3 --stat speed 120");
    command->callback([options] { Set(*options); });
}
