/*
 * Carries out the show, set, export, import, diff, patch, apply and info commands, from options
 * already split into fields to bytes in files or text on the given stream. The helpers at the top
 * turn the core's failures into TCommandError with the file's name in front, while values that do
 * not fit end as TUsageError. Set and import change the image in place, run by run, and fix the
 * checksum last from the file; apply builds its whole result in memory, checksum included, and
 * writes it once.
 */
#include "cli/Commands.h"

#include "cli/CartridgeHeader.h"
#include "cli/FileReplace.h"
#include "stats/IntegerConversion.h"
#include "cli/MessageText.h"
#include "cli/Patch.h"
#include "cli/SystemFile.h"
#include "error/TEditorError.h"
#include "cli/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

// The name `-o` takes for standard output.
constexpr std::string_view StandardOutput = "-";

// Runs `step`, naming `file` in any failure of the core.
template <typename TStep>
auto OnFile(const std::string& file, TStep&& step)
{
    // A TCommandError thrown inside `step` is not caught here, so nested steps do not put a second
    // file name in front. The result is the step's own, or nothing for a step that returns
    // nothing.
    try {
        return step();
    } catch (const TEditorError& error) {
        throw TCommandError({file + ": " + WithSystemReason(error)});
    } catch (const TFileRefused& refusal) {
        throw TCommandError({file + ": " + refusal.what()});
    }
}

// An image whose records are read or written in place.
void RequireImageFile(const std::string& image)
{
    // Throws before any record is touched when the path is not a regular file.
    OnFile(image, [&] { RequireRegularFile(image); });
}

TBytes ReadImageFile(const std::string& image)
{
    return OnFile(image, [&] { return ReadWholeFile(image, ImageBound); });
}

// Before anything is read: an output that is one of the inputs would be
// destroyed by writing it.
void RefuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs)
{
    // For "-" the facts are those of standard output itself, since a shell may have redirected it
    // into one of the inputs. A target without facts, or one that is not a regular file, has no
    // contents to lose and passes.
    const auto target = output == StandardOutput ? FactsOfStandardOutput() : FactsOfPath(output);
    if (!target || target->Kind != TFileKind::Regular)
        return;
    for (const auto& input : inputs) {
        const auto source = FactsOfPath(input);
        // Compares volume and index rather than names, so "rom.gb" and "./rom.gb" count as one
        // file.
        if (source && source->Kind == TFileKind::Regular && source->Volume == target->Volume && source->Index == target->Index)
            throw TCommandError({(output == StandardOutput ? std::string("standard output") : output)
                + ": is the same file as " + input + "; nothing read, nothing written"});
    }
}

void WriteOutput(const std::string& output, std::span<const std::uint8_t> bytes, std::ostream& out)
{
    // Goes through the caller's stream, after whatever it already holds; a path is replaced whole
    // instead.
    if (output == StandardOutput)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    else
        OnFile(output, [&] { ReplaceWholeFile(output, bytes); });
}

std::string LowerCase(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F can be.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// In lower case, without the dot.
std::string Extension(const std::string& path)
{
    // "Stats.CSV" gives ".CSV" and then "csv". A path without an extension gives an empty string,
    // on which substr(1) would throw, hence the test.
    const std::string extension = std::filesystem::path(path).extension().string();
    return LowerCase(extension.empty() ? extension : extension.substr(1));
}

TSheetFormat SheetFormat(const std::optional<std::string>& format, const std::optional<std::string>& file)
{
    // A given format wins over the file's name: csv with out.json still writes CSV. The extension
    // counts only when no format was given, and CSV is what remains without either.
    if (format)
        return LowerCase(*format) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
    return file && Extension(*file) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
}

int TeamIndex(const std::string& name)
{
    // A negative index is FindTeam's sign for an unknown name; it must not get further, as the
    // index is cast to std::size_t to address sheets.
    const int team = FindTeam(name);
    if (team < 0)
        throw TUsageError("unknown team '" + Shown(name) + "'");
    return team;
}

// A number from the command line by the editor's conversion, within bounds.
int CommandLineNumber(const std::string& what, const std::string& text, int low, int high)
{
    // Text that is no number and a number out of bounds fail with different words, both opening
    // with `what`, so that the user sees which value is meant.
    const auto value = TryStrToInt(text);
    if (!value)
        throw TUsageError(what + ": " + ConversionMessage(text));
    // Echoed as written: 0x100 is not shown as 256.
    if (*value < low || *value > high)
        throw TUsageError(what + ": " + Shown(text) + " is not within " + std::to_string(low) + ".." + std::to_string(high));
    return *value;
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
    RequireImageFile(image);
    // Records of teams that were not asked for stay zeroed, so the same list of teams has to go
    // along to whatever formats the sheet.
    TStatSheet sheet {};
    for (const int t : teams)
        sheet[static_cast<std::size_t>(t)] = OnFile(image, [&] { return ReadTeam(image, t); });
    return sheet;
}

std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    // The span borrows the string's bytes, so `text` has to outlive it; ExportCommand keeps its
    // text in a local for that reason.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The global checksum of `image` made to hold, in memory.
void FixChecksum(TBytes& image, const std::string& name)
{
    // Without this the copy below would run past the end of a short image: the two bytes lie at
    // 0x14E and 0x14F, so 0x150 bytes are the least that will do.
    if (image.size() < HeaderEnd)
        throw TCommandError({name + ": " + std::to_string(image.size())
            + " bytes are too few for a cartridge header; no checksum to fix"});
    // The sum does not count the checksum's own bytes, so storing it leaves it true.
    const auto sum = GlobalChecksumBytes(image);
    std::ranges::copy(sum, image.begin() + GlobalChecksumOffset);
}

// The global checksum of the image file made to hold, writing only its two bytes.
void FixChecksumInPlace(const std::string& image)
{
    TBytes bytes = ReadImageFile(image);
    // Keeps the header as the file has it, since FixChecksum overwrites `bytes`. The min keeps the
    // copy within a short image, which FixChecksum then refuses, so the offsets after that call
    // are in range.
    const TBytes before(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), HeaderEnd)));
    FixChecksum(bytes, image);
    const TBytes sum(bytes.begin() + GlobalChecksumOffset, bytes.begin() + GlobalChecksumOffset + 2);
    // Leaves the file alone when the two stored bytes are right already.
    if (!std::equal(sum.begin(), sum.end(), before.begin() + GlobalChecksumOffset))
        OnFile(image, [&] { WriteFileBytes(image, GlobalChecksumOffset, sum); });
}

// Each run of bytes that differ in one positioned write, and nothing else:
// a run beside this one that changes other bytes of the record keeps them.
void WriteChangedBytes(const std::string& image, int team, const TTeamStatRecord& before, const TTeamStatRecord& after)
{
    // The body moves k itself: by one over an equal byte, or to the end of a run after writing it.
    // With bytes 5, 6 and 9 differing, two bytes go to offset 5 and one to offset 9, and 7 and 8
    // are not written.
    for (std::size_t k = 0; k < RecordSize;) {
        if (before[k] == after[k]) {
            ++k;
            continue;
        }
        // Byte k is known to differ, so the run holds at least one byte and the loop moves on.
        std::size_t end = k;
        while (end < RecordSize && before[end] != after[end])
            ++end;
        const TBytes run(after.begin() + static_cast<std::ptrdiff_t>(k), after.begin() + static_cast<std::ptrdiff_t>(end));
        OnFile(image, [&] { WriteFileBytes(image, TeamOffset(team) + static_cast<std::int64_t>(k), run); });
        k = end;
    }
}

// The stats of an import's file; its faults fail the import before the
// image is touched.
TStatSheet ReadStatFile(const TImportOptions& options)
{
    const TBytes bytes = OnFile(options.File, [&] { return ReadWholeFile(options.File, StatFileBound); });
    try {
        return ParseSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            SheetFormat(options.Format, options.File), options.File);
    } catch (const TSheetErrors& errors) {
        // The parser hands over its faults as a list, so they are reported together; the closing
        // line tells that the image is as it was.
        auto lines = errors.Messages;
        lines.push_back(options.Image + ": nothing written");
        throw TCommandError(lines);
    }
}

// Every team's record, empty where the image ends before it.
std::array<std::optional<TTeamStatRecord>, TeamCount> ReadRecordsIfPresent(const std::string& image)
{
    // An empty entry means "not in the image", which import must tell apart from a record full of
    // zeros.
    std::array<std::optional<TTeamStatRecord>, TeamCount> records;
    for (int t = 0; t < TeamCount; ++t)
        records[static_cast<std::size_t>(t)] = OnFile(image, [&] { return ReadTeamIfPresent(image, t); });
    return records;
}

std::string Hex(unsigned value, int digits)
{
    // `digits` is the least width, filled with zeros: 10 with 4 gives 0x000A, and 0 adds no
    // padding. The buffer is ample for the widths used here, at most 4, and for the 8 digits of a
    // 32-bit value.
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

void ShowCommand(const TShowOptions& options, std::ostream& out)
{
    // An unknown team name throws here, before the image is opened.
    const std::vector<int> teams = options.Team ? std::vector<int> {TeamIndex(*options.Team)} : AllTeams();
    const std::string format = LowerCase(options.Format);
    out << FormatSheet(ReadSheet(options.Image, teams), teams,
        format == "csv" ? TSheetFormat::Csv : format == "json" ? TSheetFormat::Json : TSheetFormat::Table);
}

void SetCommand(const TSetOptions& options)
{
    // The values are all checked before the image is looked at, so a mistyped option leaves it
    // untouched. Members count from 1, while the team and stat are indexes from 0.
    const int team = TeamIndex(options.Team);
    const int member = CommandLineNumber("--member", options.Member, 1, MemberCount);
    const int stat = FindStat(options.Stat);
    if (stat < 0)
        throw TUsageError("--stat: unknown stat '" + options.Stat + "'");
    const int value = CommandLineNumber("VALUE", options.Value, 0, MaxStatValue);

    RequireImageFile(options.Image);
    const auto record = OnFile(options.Image, [&] { return ReadTeam(options.Image, team); });
    // The record as read is kept beside the edited copy, because WriteChangedBytes finds what to
    // write by comparing them. Setting a stat to the value it has writes no record byte.
    auto edited = record;
    edited[StatByte(member, stat)] = static_cast<std::uint8_t>(value);
    WriteChangedBytes(options.Image, team, record, edited);
    // Must follow the write: the sum is taken from the file, and an earlier one would miss the new
    // stat.
    if (options.FixChecksum)
        FixChecksumInPlace(options.Image);
}

void ExportCommand(const TExportOptions& options, std::ostream& out)
{
    if (options.Output)
        RefuseOutputOverInput(*options.Output, {options.Image});
    // The full text is ready before the output is opened, so an image that cannot be read leaves
    // an existing output file as it was.
    const std::string text = FormatSheet(ReadSheet(options.Image, AllTeams()), AllTeams(), SheetFormat(options.Format, options.Output));
    WriteOutput(options.Output.value_or(std::string(StandardOutput)), AsBytes(text), out);
}

void ImportCommand(const TImportOptions& options, std::ostream& out)
{
    RequireImageFile(options.Image);
    // Parsing comes before the first write, so a faulty stat file cannot leave the image half
    // imported.
    const TStatSheet sheet = ReadStatFile(options);

    // Read every record before writing any; a record the image is too short
    // to hold is written whole, which lengthens the image as the window does.
    const auto current = ReadRecordsIfPresent(options.Image);
    // An empty optional never equals a record, so teams the image is too short to hold land in
    // this list as well as those whose bytes differ.
    std::vector<int> changed;
    for (int t = 0; t < TeamCount; ++t)
        if (current[static_cast<std::size_t>(t)] != sheet[static_cast<std::size_t>(t)])
            changed.push_back(t);
    for (const int t : changed) {
        const auto& wanted = sheet[static_cast<std::size_t>(t)];
        // With an old record to compare, only the differing bytes are written; without one there
        // is nothing to compare, and the record goes out whole.
        if (const auto& before = current[static_cast<std::size_t>(t)])
            WriteChangedBytes(options.Image, t, *before, wanted);
        else
            OnFile(options.Image, [&] { WriteTeam(options.Image, t, wanted); });
    }
    // Comes after the last record, since the checksum covers the records and the image may have
    // grown.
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
    // Both images are read in full before a line is printed, so a failure in the second leaves no
    // partial list. The lines then run by team, member and stat.
    const TStatSheet before = ReadSheet(original, AllTeams());
    const TStatSheet after = ReadSheet(edited, AllTeams());
    for (int t = 0; t < TeamCount; ++t)
        for (int m = 1; m <= MemberCount; ++m)
            for (int s = 0; s < StatCount; ++s) {
                const auto from = before[static_cast<std::size_t>(t)][StatByte(m, s)];
                const auto to = after[static_cast<std::size_t>(t)][StatByte(m, s)];
                // Equal stats print nothing. The int {} in the output matters: a std::uint8_t
                // would be streamed as a character, so 65 would show as "A".
                if (from != to)
                    out << TeamNames[static_cast<std::size_t>(t)] << " member " << m << ' '
                        << StatCaptions[static_cast<std::size_t>(s)] << ": " << int {from} << " -> " << int {to} << '\n';
            }
}

void PatchCommand(const TPatchOptions& options, std::ostream& out)
{
    // Standard output, "-", has no extension, so a patch sent there needs --format; "fix.BPS"
    // alone is enough to choose bps.
    const std::string format = options.Format ? LowerCase(*options.Format) : Extension(options.Output);
    if (format != "ips" && format != "bps")
        throw TUsageError("-o: name the patch FILE.ips or FILE.bps, or give --format");
    // Both images count as inputs, since writing the patch over either would destroy it.
    RefuseOutputOverInput(options.Output, {options.Original, options.Edited});
    const TBytes original = ReadImageFile(options.Original);
    const TBytes edited = ReadImageFile(options.Edited);
    TBytes patch;
    try {
        patch = format == "ips" ? MakeIpsPatch(original, edited) : MakeBpsPatch(original, edited);
    } catch (const TPatchError& error) {
        // The fault is laid to the edited image, though the patch is made from both.
        throw TCommandError({options.Edited + ": " + error.what()});
    }
    WriteOutput(options.Output, patch, out);
}

void ApplyCommand(const TApplyOptions& options, std::ostream& out)
{
    // With an output given, neither the image nor the patch may be overwritten. Without one the
    // image is meant to be replaced, so the check is for other hard links to it instead.
    if (options.Output) {
        RefuseOutputOverInput(*options.Output, {options.Image, options.Patch});
    } else if (const auto facts = FactsOfPath(options.Image); facts && facts->Links > 1) {
        // Replacing the image would leave its other names with the old bytes.
        throw TCommandError({options.Image + ": has " + std::to_string(facts->Links)
            + " hard links, which replacing it would split; nothing written (give -o to write the result elsewhere)"});
    }
    const TBytes image = ReadImageFile(options.Image);
    const TBytes patch = OnFile(options.Patch, [&] { return ReadWholeFile(options.Patch, ImageBound); });
    TBytes result;
    try {
        result = ApplyPatch(image, patch);
    } catch (const TPatchError& error) {
        // The error tells which file to blame: the image when the patch was made for another one,
        // else the patch itself. Nothing has been written in either case.
        if (error.WrongImage)
            throw TCommandError({options.Image + ": the patch " + options.Patch + " was " + error.what() + "; nothing written"});
        throw TCommandError({options.Patch + ": " + error.what() + "; nothing written"});
    }
    // Binds to one of the two option strings without a copy, as both are lvalues of the same type.
    const std::string& output = options.Output ? *options.Output : options.Image;
    // Done in memory ahead of the write, so the output appears once and complete, and a result too
    // short for a header throws before anything is replaced.
    if (options.FixChecksum)
        FixChecksum(result, output);
    WriteOutput(output, result, out);
}

void InfoCommand(const std::string& image, std::ostream& out)
{
    const TBytes bytes = ReadImageFile(image);
    out << "Size:             " << bytes.size() << " bytes (" << Hex(static_cast<unsigned>(bytes.size()), 0) << ")\n";
    const auto header = ReadCartridgeHeader(bytes);
    // A short image is not a failure here: its size has been printed, and the command ends
    // normally.
    if (!header) {
        out << "Header:           none (the image ends before " << Hex(HeaderEnd, 3) << ")\n";
        return;
    }
    // `digits` fits the width of the checksum, 2 for the 8-bit one and 4 for the 16-bit one.
    // Stored 0x0A against computed 0x0B reads "does not hold (stored 0x0A, computed 0x0B)".
    const auto verdict = [](unsigned stored, unsigned computed, int digits) {
        return stored == computed ? "holds (" + Hex(stored, digits) + ")"
                                  : "does not hold (stored " + Hex(stored, digits) + ", computed " + Hex(computed, digits) + ")";
    };
    out << "Title:            " << header->Title << '\n';
    out << "Header checksum:  " << verdict(header->StoredHeaderChecksum, header->HeaderChecksum, 2) << '\n';
    out << "Global checksum:  " << verdict(header->StoredGlobalChecksum, header->GlobalChecksum, 4) << '\n';
}
