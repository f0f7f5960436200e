#include "TTeamRecordFile.h"

#include "TEditorError.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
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

TTeamRecordFile::TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access)
    : Access(access), Offset(TeamOffset(teamIndex))
{
    // Never create or truncate; O_NONBLOCK keeps a FIFO from hanging the window.
    const int flags = (access == TFileAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC | O_NOCTTY
        | O_NONBLOCK;
    do
        Fd = ::open(path.c_str(), flags);
    while (Fd < 0 && errno == EINTR);
    if (Fd < 0)
        throw TEditorError(MessageForError(errno, path));
}

TTeamRecordFile::~TTeamRecordFile()
{
    if (Fd >= 0)
        ::close(Fd);
}

void TTeamRecordFile::Fail(int error)
{
    ::close(Fd);
    Fd = -1;
    // The path plays no part once the file is open.
    throw TEditorError(MessageForError(error, {}));
}

TTeamStatRecord TTeamRecordFile::Read()
{
    if (Fd < 0 || Access != TFileAccess::Read)
        throw std::logic_error("record file not open for reading");
    TTeamStatRecord record {};
    ssize_t count;
    do
        count = ::pread(Fd, record.data(), record.size(), Offset);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        Fail(errno);
    if (static_cast<std::size_t>(count) < record.size()) {
        ::close(Fd);
        Fd = -1;
        throw TEditorError("Read beyond end of file");
    }
    Close();
    return record;
}

void TTeamRecordFile::Write(const TTeamStatRecord& record)
{
    if (Fd < 0 || Access != TFileAccess::Write)
        throw std::logic_error("record file not open for writing");
    ssize_t count;
    do
        count = ::pwrite(Fd, record.data(), record.size(), Offset);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        Fail(errno);
    if (static_cast<std::size_t>(count) < record.size()) {
        ::close(Fd);
        Fd = -1;
        throw TEditorError("Disk full");
    }
    Close();
}

void TTeamRecordFile::Close()
{
    if (Fd < 0)
        return;
    const int result = ::close(Fd);
    Fd = -1;
    // close() must not be retried on Linux, even after EINTR.
    if (result != 0)
        throw TEditorError("I/O error 1");
}
