#include "cli/FileLock.h"

#include "cli/SystemFile.h"
#include "cli/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
        int error = 0;
        const auto locked = FactsOf(fd, error);
        int result = -1;
        if (locked && (locked->Kind == TFileKind::Regular || locked->Kind == TFileKind::Folder)) {
            do
                result = ::flock(fd, LOCK_EX);
            while (result != 0 && errno == EINTR);
            error = errno;
        }
        if (result != 0) {
            ::close(fd);
            if (locked && locked->Kind != TFileKind::Regular && locked->Kind != TFileKind::Folder)
                RefuseKind(locked->Kind);
            throw NativeFile::Error(error);
        }
        // Replaced while we waited: the path's file is the one to lock now.
        const auto named = FactsOfPath(path);
        if (named && named->Volume == locked->Volume && named->Index == locked->Index) {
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
