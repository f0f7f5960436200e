/*
 * Takes the commands' file steps through the core's readers and writers, wrapping them in OnFile
 * so that a failure there comes out as a TCommandError that starts with the file's name. An
 * in-place edit compares two states of a record, writes the runs that differ, and then has the
 * checksum put right from the file as it stands. RefuseOutputOverInputs belongs before the reads,
 * for it compares the files themselves.
 */
#include "cli/CommandFiles.h"

#include "cli/CartridgeHeader.h"
#include "cli/SystemFile.h"

#include <algorithm>

void RefuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs)
{
    const bool standard = output == StandardOutput;
    const auto target = standard ? FactsOfStandardOutput() : FactsOfPath(output);
    if (!target || target->Kind != TFileKind::Regular)
        return;
    for (const auto& input : inputs) {
        const auto source = FactsOfPath(input);
        // Where a volume is not known, the same size backs up the same index.
        const bool sameVolume = source && (source->Volume == target->Volume
            || ((source->Volume == 0 || target->Volume == 0) && source->Size == target->Size));
        // Volume and index identify the file, so two spellings of one path still match.
        if (source && source->Kind == TFileKind::Regular && sameVolume && source->Index == target->Index)
            throw TCommandError({(standard ? std::string("standard output") : output) + ": is the same file as " + input
                + "; nothing read, nothing written"});
    }
}

TBytes ReadInput(const std::string& file, const TReadBound& bound)
{
    return OnFile(file, [&] { return ReadWholeFile(file, bound); });
}

void WriteOutput(const std::string& output, std::span<const std::uint8_t> bytes)
{
    if (output == StandardOutput)
        OnFile("standard output", [&] { WriteStandardOutput(bytes); });
    else
        OnFile(output, [&] { ReplaceWholeFile(output, bytes); });
}

void WriteOutput(const std::string& output, std::string_view text)
{
    WriteOutput(output, std::span {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void Print(std::string_view text)
{
    WriteOutput(std::string(StandardOutput), text);
}

TFileLock LockImage(const std::string& image)
{
    return OnFile(image, [&] { return TFileLock(image); });
}

// Teams not listed keep a zeroed record, so a caller may use only those it asked for.
TStatSheet ReadSheet(const std::string& image, const std::vector<int>& teams)
{
    OnFile(image, [&] { RequireRegularFile(image); });
    TStatSheet sheet {};
    for (const int t : teams)
        sheet[static_cast<std::size_t>(t)] = OnFile(image, [&] { return ReadTeam(image, t); });
    return sheet;
}

void WriteChangedBytes(const std::string& image, int team, const TTeamStatRecord& before, const TTeamStatRecord& after)
{
    // With bytes 3, 4 and 7 differing, this writes two bytes at 3 and one byte at 7.
    for (std::size_t k = 0; k < RecordSize;) {
        if (before[k] == after[k]) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < RecordSize && before[end] != after[end])
            ++end;
        const TBytes run(after.begin() + static_cast<std::ptrdiff_t>(k), after.begin() + static_cast<std::ptrdiff_t>(end));
        OnFile(image, [&] { WriteFileBytes(image, TeamOffset(team) + static_cast<std::int64_t>(k), run); });
        k = end;
    }
}

bool FixChecksum(TBytes& image, const std::string& name)
{
    // Keeps the iterators below in range: the checksum ends at 0x150, HeaderEnd.
    if (image.size() < HeaderEnd)
        throw TCommandError({name + ": " + std::to_string(image.size())
            + " bytes are too few for a cartridge header; no checksum to fix"});
    // The sum leaves out its own two bytes, so storing it does not change it, and a second call
    // returns false.
    const TBytes sum = GlobalChecksumBytes(image);
    const auto stored = image.begin() + GlobalChecksumOffset;
    if (std::equal(sum.begin(), sum.end(), stored))
        return false;
    std::ranges::copy(sum, stored);
    return true;
}

bool FixChecksumInPlace(const std::string& image)
{
    // Sums the file as it is now, so changes to records must be written first.
    TBytes bytes = ReadInput(image);
    if (!FixChecksum(bytes, image))
        return false;
    OnFile(image, [&] { WriteFileBytes(image, GlobalChecksumOffset, {bytes.begin() + GlobalChecksumOffset, bytes.begin() + GlobalChecksumOffset + 2}); });
    return true;
}
