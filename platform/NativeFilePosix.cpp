#include "platform/NativeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <limits>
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
// The path plays a part only for a file that could not be opened.
TEditorError ErrorFor(int error, const std::string* path)
{
    switch (error) {
    case ENOENT:
        return TEditorError(!path || FolderExists(*path) ? TErrorKind::FileNotFound : TErrorKind::InvalidFilename);
    case ENOTDIR:
        return TEditorError(TErrorKind::InvalidFilename);
    case EMFILE:
    case ENFILE:
        return TEditorError(TErrorKind::TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return TEditorError(TErrorKind::AccessDenied);
    default:
        return TEditorError::System(error);
    }
}

} // namespace

namespace NativeFile {

TNativeFile OpenExisting(const std::string& path, TFileAccess access, int& error, TFileWaits)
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
        error = errno;
    return fd;
}

TEditorError OpenError(int error, const std::string& path)
{
    return ErrorFor(error, &path);
}

TEditorError Error(int error)
{
    return ErrorFor(error, nullptr);
}

int CheckOffset(std::int64_t offset)
{
    // As lseek() and pread() would refuse it.
    if (offset < 0)
        return EINVAL;
    if (offset > std::numeric_limits<off_t>::max())
        return EOVERFLOW;
    return 0;
}

int Seek(TNativeFile file, std::int64_t offset)
{
    return ::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes)
{
    // pwrite() past the end lengthens the file with zeros up to the offset.
    ssize_t count;
    do
        count = access == TFileAccess::Read ? ::pread(file, bytes.data(), bytes.size(), static_cast<off_t>(offset))
                                            : ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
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

std::string FullPath(const std::string& path)
{
    std::error_code error;
    const auto full = std::filesystem::absolute(path, error);
    return path.empty() || error ? path : full.lexically_normal().string();
}

} // namespace NativeFile
