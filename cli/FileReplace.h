#pragma once

#include "error/TEditorError.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

// Writes `bytes` as the whole of the file `path` names. Links are followed
// to the file they name, which is created when it does not exist yet. An
// existing file that is not a regular one (a FIFO, a device) is opened and
// written as it stands, never removed or replaced; a socket is refused. A
// regular file is replaced all or nothing: the bytes go into a new temporary
// file beside it, ".NAME.tarnwick-XXXXXX" (NAME shortened to keep within the
// system's length of a name), flushed to the disk, which is then renamed over
// it, keeping the old file's permissions, owner and group; one that may not
// be written is refused. Throws TEditorError, TFileRefused, or
// TFolderRefused when the folder refuses the temporary file; on failure a
// regular file is as it was and no temporary file is left. A SIGINT, SIGTERM
// or SIGHUP meanwhile (on Windows Ctrl+C, Ctrl+Break or the console's close)
// removes the temporary file and ends the program with status 128 + the
// signal's number.
void ReplaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The folder, not the file, is the cause: the new file cannot be made in it.
class TFolderRefused : public std::runtime_error {
public:
    TFolderRefused(std::string folder, TEditorError cause)
        : std::runtime_error(cause.Message()), Folder(std::move(folder)), Cause(std::move(cause))
    {
    }
    std::string Folder;
    TEditorError Cause;
};
