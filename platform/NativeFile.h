#pragma once

#include "error/TEditorError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class TFileAccess { Read, Write };

// The open file as the system names it.
#ifdef _WIN32
using TNativeFile = void*; // a HANDLE
inline constexpr TNativeFile NoNativeFile = nullptr;
#else
using TNativeFile = int;
inline constexpr TNativeFile NoNativeFile = -1;
#endif

// How a pipe's or device's reads wait: Overlapped ones can be given up on
// Windows. POSIX files are opened non-blocking either way.
enum class TFileWaits { Plain, Overlapped };

// The system's files, one implementation per platform (NativeFilePosix.cpp,
// NativeFileWin32.cpp); TOpenFile owns one for the callers.
namespace NativeFile {

// Opens the existing file for the one access, never creating or truncating
// it, sharing others' reads and writes but not their deletes where the
// system can refuse those. NoNativeFile and the system's number in `error`
// when it cannot.
TNativeFile OpenExisting(const std::string& path, TFileAccess access, int& error, TFileWaits waits = TFileWaits::Plain);

// The user's error for OpenExisting's `error` on `path`.
TEditorError OpenError(int error, const std::string& path);

// The user's error for a system error on a file already open.
TEditorError Error(int error);

// The system's error number for positioning a file at `offset`, or 0, found
// without asking the system: the transfer takes its offset itself, so an
// offset is only checked where the position is set.
int CheckOffset(std::int64_t offset);

// Sets the file's position, asking the system; its error number, or 0. A
// file that cannot be positioned (a pipe) fails here; for a caller that
// gives up before its transfer and must report such a file first.
int Seek(TNativeFile file, std::int64_t offset);

// What one read or write did: the bytes moved, or the system's error number.
struct TTransferResult {
    std::size_t Count = 0;
    int Error = 0;
};

// One read or write of the whole buffer at the offset, in one system call
// that takes the offset itself. A read at or past the end moves 0 bytes.
TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes);

// False when the system reports the close as failed; the file is gone either way.
bool Close(TNativeFile file);

// The name as the system resolves it, absolute with "." and ".." gone;
// the name itself when it cannot.
std::string FullPath(const std::string& path);

} // namespace NativeFile
