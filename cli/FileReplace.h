#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` as the whole of file `path`, all or nothing: into a new
// temporary file beside it, flushed to the disk, then renamed over it. A
// link is followed to the file it names; a file that exists keeps its
// permissions, and one that may not be written is refused. Throws
// TEditorError; on failure `path` is as it was and no temporary file is left.
void ReplaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
