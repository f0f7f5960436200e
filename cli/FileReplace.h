#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` as the whole of the file `path` names. Links are followed
// to the file they name, which is created when it does not exist yet. An
// existing file that is not a regular one (a FIFO, a device) is opened and
// written as it stands, never removed or replaced. A regular file is
// replaced all or nothing: the bytes go into a new temporary file beside it,
// flushed to the disk, which is then renamed over it, keeping the old file's
// permissions, owner and group; one that may not be written is refused.
// Throws TEditorError; on failure a regular file is as it was and no
// temporary file is left.
void ReplaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
