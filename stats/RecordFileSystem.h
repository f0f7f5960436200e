#pragma once

#include "stats/TTeamRecordFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The system's half of TTeamRecordFile, one implementation per platform;
// the class itself keeps the order of steps and the messages they end in.
namespace RecordFileSystem {

// Opens the existing file for the one access, sharing others' reads and
// writes. Throws TEditorError with the user's message.
TNativeFile Open(const std::string& path, TFileAccess access);

// Sets the file's position; the system's error number, or 0. A file that
// cannot be positioned (a pipe) fails here, before the caller prepares a write.
int Seek(TNativeFile file, std::int64_t offset);

// What one read or write did: the bytes moved, or the system's error number.
struct TTransferResult {
    std::size_t Count = 0;
    int Error = 0;
};

// One read or write of the whole buffer at the offset.
TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes);

// False when the system reports the close as failed; the file is gone either way.
bool Close(TNativeFile file);

// The user's message for a system error on a file already open.
std::string MessageForError(int error);

} // namespace RecordFileSystem
