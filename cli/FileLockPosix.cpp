#include "cli/FileLock.h"

#include "cli/SystemFile.h"
#include "cli/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFileLock::TFileLock(const std::string& path)
{
    for (;;) {
        RequireRegularFile(path);
        // Read access is enough for flock; O_NONBLOCK keeps a FIFO put in
        // place meanwhile from holding the open.
        int fd;
        do
            fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            throw NativeFile::OpenError(errno, path);
        struct stat locked {};
        if (::fstat(fd, &locked) != 0) {
            const int error = errno;
            ::close(fd);
            throw NativeFile::Error(error);
        }
        if (!S_ISREG(locked.st_mode) && !S_ISDIR(locked.st_mode)) {
            ::close(fd);
            RefuseKind(S_ISFIFO(locked.st_mode) ? TFileKind::Fifo
                    : S_ISSOCK(locked.st_mode)  ? TFileKind::Socket
                    : S_ISBLK(locked.st_mode)   ? TFileKind::BlockDevice
                    : S_ISCHR(locked.st_mode)   ? TFileKind::CharacterDevice
                                                : TFileKind::OtherDevice);
        }
        int result;
        do
            result = ::flock(fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            ::close(fd);
            throw NativeFile::Error(error);
        }
        // Replaced while we waited: the path's file is the one to lock now.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
            File = fd;
            return;
        }
        ::close(fd);
    }
}

TFileLock::~TFileLock()
{
    if (File != NoNativeFile)
        ::close(File);
}
