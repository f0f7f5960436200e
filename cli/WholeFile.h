#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whole-file access for what looks past the team records (info, patches,
// the global checksum, stat files), through the record file's own system
// layer, so that every failure reads as it does in the window.

// The file's bytes. Throws TEditorError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Overwrites bytes in place at `offset`, as a record is written: no creation,
// no truncation. Throws TEditorError.
void WriteFileBytes(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes);
