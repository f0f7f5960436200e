#pragma once

#include "cli/Command.h"
#include "cli/FileLock.h"
#include "cli/FileReplace.h"
#include "cli/StatSheet.h"
#include "cli/WholeFile.h"
#include "cli/MessageText.h"
#include "error/TEditorError.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The steps the commands take on files, each failure naming its file.

using TBytes = std::vector<std::uint8_t>;

// The name -o takes for standard output.
inline constexpr std::string_view StandardOutput = "-";

// Runs `step`, naming `file` in any failure of the core.
template <typename TStep>
auto OnFile(const std::string& file, TStep&& step)
{
    try {
        return step();
    } catch (const TEditorError& error) {
        throw TCommandError({file + ": " + WithSystemReason(error)});
    } catch (const TFileRefused& refusal) {
        throw TCommandError({file + ": " + refusal.what()});
    } catch (const TFolderRefused& refusal) {
        throw TCommandError({refusal.Folder + ": " + WithSystemReason(refusal.Cause) + " (" + file
            + " is written through a new file in this folder)"});
    }
}

// Before anything is read: an output that is one of the inputs would be
// destroyed by writing it. `output` is a path or StandardOutput; a command
// that prints its results names StandardOutput too.
void RefuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs);

// A whole image or patch, within ImageBound; a stat file within StatFileBound.
TBytes ReadInput(const std::string& file, const TReadBound& bound = ImageBound);

// To the path, replaced whole, or to standard output for StandardOutput.
void WriteOutput(const std::string& output, std::span<const std::uint8_t> bytes);
void WriteOutput(const std::string& output, std::string_view text);
// A command's printed result.
void Print(std::string_view text);

// The image held for one read-modify-write in place, until the lock goes.
TFileLock LockImage(const std::string& image);

// The teams' records as the record file reads them.
TStatSheet ReadSheet(const std::string& image, const std::vector<int>& teams);

// Each run of bytes that differ in one positioned write, and nothing else:
// a run beside this one that changes other bytes of the record keeps them.
void WriteChangedBytes(const std::string& image, int team, const TTeamStatRecord& before, const TTeamStatRecord& after);

// The global checksum of `image` made to hold, in memory; `name` is the
// file it comes from. False when it held already.
bool FixChecksum(TBytes& image, const std::string& name);
// The same in the image file, writing only its two bytes; false when they
// held already and nothing was written.
bool FixChecksumInPlace(const std::string& image);
