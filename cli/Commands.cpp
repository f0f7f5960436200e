#include "Commands.h"

#include "CartridgeHeader.h"
#include "FileReplace.h"
#include "IntegerConversion.h"
#include "Patch.h"
#include "TEditorError.h"
#include "WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

// Runs `step`, naming `file` in any failure of the core.
template <typename TStep>
auto OnFile(const std::string& file, TStep&& step)
{
    try {
        return step();
    } catch (const TEditorError& error) {
        throw TCommandError({file + ": " + error.what()});
    }
}

std::string LowerCase(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// In lower case, without the dot.
std::string Extension(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return LowerCase(extension.empty() ? extension : extension.substr(1));
}

TSheetFormat SheetFormat(const std::optional<std::string>& format, const std::optional<std::string>& file)
{
    if (format)
        return LowerCase(*format) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
    return file && Extension(*file) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
}

int TeamIndex(const std::string& name)
{
    const int team = FindTeam(name);
    if (team < 0)
        throw TUsageError("unknown team '" + name + "'");
    return team;
}

// A number from the command line by the editor's conversion, within bounds.
int CommandLineNumber(const std::string& what, const std::string& text, int low, int high)
{
    std::int32_t value;
    try {
        value = StrToInt(text);
    } catch (const TEditorError& error) {
        throw TUsageError(what + ": " + error.what());
    }
    if (value < low || value > high)
        throw TUsageError(what + ": " + std::to_string(value) + " is not within " + std::to_string(low) + ".."
            + std::to_string(high));
    return value;
}

std::vector<int> AllTeams()
{
    std::vector<int> teams(TeamCount);
    for (int t = 0; t < TeamCount; ++t)
        teams[static_cast<std::size_t>(t)] = t;
    return teams;
}

TStatSheet ReadSheet(const std::string& image, const std::vector<int>& teams)
{
    TStatSheet sheet {};
    for (const int t : teams)
        sheet[static_cast<std::size_t>(t)] = OnFile(image, [&] { return ReadTeam(image, t); });
    return sheet;
}

std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The global checksum of `image` made to hold, in memory.
void FixChecksum(TBytes& image, const std::string& name)
{
    if (image.size() < HeaderEnd)
        throw TCommandError({name + ": " + std::to_string(image.size())
            + " bytes are too few for a cartridge header; no checksum to fix"});
    const auto sum = GlobalChecksumBytes(image);
    std::ranges::copy(sum, image.begin() + GlobalChecksumOffset);
}

// The global checksum of the image file made to hold, writing only its two bytes.
void FixChecksumInPlace(const std::string& image)
{
    TBytes bytes = OnFile(image, [&] { return ReadWholeFile(image); });
    const TBytes before(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), HeaderEnd)));
    FixChecksum(bytes, image);
    const TBytes sum(bytes.begin() + GlobalChecksumOffset, bytes.begin() + GlobalChecksumOffset + 2);
    if (!std::equal(sum.begin(), sum.end(), before.begin() + GlobalChecksumOffset))
        OnFile(image, [&] { WriteFileBytes(image, GlobalChecksumOffset, sum); });
}

std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

void ShowCommand(const TShowOptions& options, std::ostream& out)
{
    const std::vector<int> teams = options.Team ? std::vector<int> {TeamIndex(*options.Team)} : AllTeams();
    const std::string format = LowerCase(options.Format);
    out << FormatSheet(ReadSheet(options.Image, teams), teams,
        format == "csv" ? TSheetFormat::Csv : format == "json" ? TSheetFormat::Json : TSheetFormat::Table);
}

void SetCommand(const TSetOptions& options)
{
    const int team = TeamIndex(options.Team);
    const int member = CommandLineNumber("--member", options.Member, 1, MemberCount);
    const int stat = FindStat(options.Stat);
    if (stat < 0)
        throw TUsageError("--stat: unknown stat '" + options.Stat + "'");
    const int value = CommandLineNumber("VALUE", options.Value, 0, MaxStatValue);

    auto record = OnFile(options.Image, [&] { return ReadTeam(options.Image, team); });
    record[StatByte(member, stat)] = static_cast<std::uint8_t>(value);
    OnFile(options.Image, [&] { WriteTeam(options.Image, team, record); });
    if (options.FixChecksum)
        FixChecksumInPlace(options.Image);
}

void ExportCommand(const TExportOptions& options, std::ostream& out)
{
    const std::string text = FormatSheet(ReadSheet(options.Image, AllTeams()), AllTeams(), SheetFormat(options.Format, options.Output));
    if (options.Output)
        OnFile(*options.Output, [&] { ReplaceWholeFile(*options.Output, AsBytes(text)); });
    else
        out << text;
}

void ImportCommand(const TImportOptions& options, std::ostream& out)
{
    const TBytes bytes = OnFile(options.File, [&] { return ReadWholeFile(options.File); });
    TStatSheet sheet;
    try {
        sheet = ParseSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            SheetFormat(options.Format, options.File), options.File);
    } catch (const TSheetErrors& errors) {
        auto lines = errors.Messages;
        lines.push_back(options.Image + ": nothing written");
        throw TCommandError(lines);
    }

    // Read every record before writing any; a record the image is too short
    // to hold is written, which lengthens the image as the window does.
    std::vector<int> changed;
    for (int t = 0; t < TeamCount; ++t) {
        const auto current = OnFile(options.Image, [&] { return ReadTeamIfPresent(options.Image, t); });
        if (current != sheet[static_cast<std::size_t>(t)])
            changed.push_back(t);
    }
    for (const int t : changed)
        OnFile(options.Image, [&] { WriteTeam(options.Image, t, sheet[static_cast<std::size_t>(t)]); });
    if (options.FixChecksum)
        FixChecksumInPlace(options.Image);

    if (changed.empty()) {
        out << "No team differs; nothing written.\n";
        return;
    }
    out << "Written:";
    for (const int t : changed)
        out << ' ' << TeamNames[static_cast<std::size_t>(t)];
    out << '\n';
}

void DiffCommand(const std::string& original, const std::string& edited, std::ostream& out)
{
    const TStatSheet before = ReadSheet(original, AllTeams());
    const TStatSheet after = ReadSheet(edited, AllTeams());
    for (int t = 0; t < TeamCount; ++t)
        for (int m = 1; m <= MemberCount; ++m)
            for (int s = 0; s < StatCount; ++s) {
                const auto from = before[static_cast<std::size_t>(t)][StatByte(m, s)];
                const auto to = after[static_cast<std::size_t>(t)][StatByte(m, s)];
                if (from != to)
                    out << TeamNames[static_cast<std::size_t>(t)] << " member " << m << ' '
                        << StatCaptions[static_cast<std::size_t>(s)] << ": " << int {from} << " -> " << int {to} << '\n';
            }
}

void PatchCommand(const TPatchOptions& options)
{
    const std::string format = options.Format ? LowerCase(*options.Format) : Extension(options.Output);
    if (format != "ips" && format != "bps")
        throw TUsageError("-o: name the patch FILE.ips or FILE.bps, or give --format");
    const TBytes original = OnFile(options.Original, [&] { return ReadWholeFile(options.Original); });
    const TBytes edited = OnFile(options.Edited, [&] { return ReadWholeFile(options.Edited); });
    TBytes patch;
    try {
        patch = format == "ips" ? MakeIpsPatch(original, edited) : MakeBpsPatch(original, edited);
    } catch (const TPatchError& error) {
        throw TCommandError({options.Edited + ": " + error.what()});
    }
    OnFile(options.Output, [&] { ReplaceWholeFile(options.Output, patch); });
}

void ApplyCommand(const TApplyOptions& options)
{
    const TBytes image = OnFile(options.Image, [&] { return ReadWholeFile(options.Image); });
    const TBytes patch = OnFile(options.Patch, [&] { return ReadWholeFile(options.Patch); });
    TBytes result;
    try {
        result = ApplyPatch(image, patch);
    } catch (const TPatchError& error) {
        if (error.WrongImage)
            throw TCommandError({options.Image + ": the patch " + options.Patch + " was " + error.what() + "; nothing written"});
        throw TCommandError({options.Patch + ": " + error.what() + "; nothing written"});
    }
    const std::string& output = options.Output ? *options.Output : options.Image;
    if (options.FixChecksum)
        FixChecksum(result, output);
    OnFile(output, [&] { ReplaceWholeFile(output, result); });
}

void InfoCommand(const std::string& image, std::ostream& out)
{
    const TBytes bytes = OnFile(image, [&] { return ReadWholeFile(image); });
    out << "Size:             " << bytes.size() << " bytes (" << Hex(static_cast<unsigned>(bytes.size()), 0) << ")\n";
    const auto header = ReadCartridgeHeader(bytes);
    if (!header) {
        out << "Header:           none (the image ends before " << Hex(HeaderEnd, 3) << ")\n";
        return;
    }
    const auto verdict = [](unsigned stored, unsigned computed, int digits) {
        return stored == computed ? "holds (" + Hex(stored, digits) + ")"
                                  : "does not hold (stored " + Hex(stored, digits) + ", computed " + Hex(computed, digits) + ")";
    };
    out << "Title:            " << header->Title << '\n';
    out << "Header checksum:  " << verdict(header->StoredHeaderChecksum, header->HeaderChecksum, 2) << '\n';
    out << "Global checksum:  " << verdict(header->StoredGlobalChecksum, header->GlobalChecksum, 4) << '\n';
}
