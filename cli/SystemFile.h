#pragma once

#include "platform/NativeFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the program asks of a file before reading or replacing it, each
// system its own way.
enum class TFileKind { Regular, Folder, Fifo, CharacterDevice, BlockDevice, Socket, OtherDevice };

struct TFileFacts {
    TFileKind Kind = TFileKind::Regular;
    std::uint64_t Size = 0;
    // Together they name the file: equal for two paths to one file. Volume
    // 0 is not known (Wine, for a file a Unix shell opened).
    std::uint64_t Volume = 0, Index = 0;
    std::uint64_t Links = 1;
};

// Of an open file; empty (with the system's error number) when the system cannot tell.
std::optional<TFileFacts> FactsOf(TNativeFile file, int& error);

// Of the file a path names, links followed; empty when there is none.
std::optional<TFileFacts> FactsOfPath(const std::string& path);

// Of standard output; empty when it is not a file of any kind.
std::optional<TFileFacts> FactsOfStandardOutput();

// Writes all of `bytes` to standard output. Throws TEditorError with the
// system's error, as a file given to -o would.
void WriteStandardOutput(std::span<const std::uint8_t> bytes);
