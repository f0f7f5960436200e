#include "stats/RecordFileSystem.h"

#include "stats/TEditorError.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name whose folder is missing, or whose "folder" is a file, is an invalid
// name rather than a missing file; open() says ENOENT for both.
bool FolderExists(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// System errors as the user sees them:
//   ENOENT with an existing folder                 File not found
//   ENOENT with a missing folder, ENOTDIR          Invalid filename
//   EMFILE, ENFILE                                 Too many open files
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY          File access denied
//   any other errno n                              I/O error n
// A short read or write and a failing close have their own messages.
std::string MessageForError(int error, const std::string& path)
{
    switch (error) {
    case ENOENT:
        return FolderExists(path) ? "File not found" : "Invalid filename";
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(error);
    }
}

} // namespace

namespace RecordFileSystem {

TNativeFile Open(const std::string& path, TFileAccess access)
{
    // Never create or truncate; O_NONBLOCK keeps a FIFO from hanging the window.
    // Linux has no way to refuse others' deletes; the file simply lives on.
    const int flags = (access == TFileAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC | O_NOCTTY
        | O_NONBLOCK;
    int fd;
    do
        fd = ::open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw TEditorError(::MessageForError(errno, path));
    return fd;
}

int Seek(TNativeFile file, std::int64_t offset)
{
    return ::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes)
{
    ssize_t count;
    do
        count = access == TFileAccess::Read ? ::pread(file, bytes.data(), bytes.size(), offset)
                                            : ::pwrite(file, bytes.data(), bytes.size(), offset);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        return {0, errno};
    return {static_cast<std::size_t>(count), 0};
}

bool Close(TNativeFile file)
{
    // close() must not be retried on Linux, even after EINTR.
    return ::close(file) == 0;
}

std::string MessageForError(int error)
{
    // The path plays no part once the file is open.
    return ::MessageForError(error, {});
}

} // namespace RecordFileSystem
