#include "bitmap/TBitmapSystemFile.h"

#include "platform/SystemReason.h"
#include "error/TEditorError.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

TBitmapSystemFile::TBitmapSystemFile(const std::string& path) : Path(path)
{
    // Opened non-blocking: a FIFO without a writer must not hang the window.
    int error = 0;
    File = NativeFile::OpenExisting(path, TFileAccess::Read, error);
    if (File == NoNativeFile)
        Fail(error);
    struct stat info {};
    if (::fstat(File, &info) != 0) {
        error = errno;
        NativeFile::Close(File);
        Fail(error);
    }
    // A folder opens, and its first read reports it.
    IsSeekable = S_ISREG(info.st_mode);
    SizeValue = IsSeekable ? static_cast<std::uint64_t>(info.st_size) : 0;
}

TBitmapSystemFile::~TBitmapSystemFile()
{
    NativeFile::Close(File);
}

void TBitmapSystemFile::Fail(int error) const
{
    throw TEditorError::PortraitNotOpened(NativeFile::FullPath(Path), SystemReason(error));
}

std::size_t TBitmapSystemFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    const auto result = NativeFile::Transfer(File, TFileAccess::Read, static_cast<std::int64_t>(offset), buffer);
    if (result.Error != 0)
        Fail(result.Error);
    return result.Count;
}

std::uint64_t TBitmapSystemFile::KnownZerosAt(std::uint64_t offset) const
{
    // Where the next data starts is one system call; reading a hole through
    // could be gigabytes of zeros.
    if (!IsSeekable || offset >= SizeValue)
        return 0;
    const off_t data = ::lseek(File, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0)
        return errno == ENXIO ? SizeValue - offset : 0; // ENXIO: no data after the offset
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(data), SizeValue) - offset;
}

std::size_t TBitmapSystemFile::ReadNext(std::span<std::uint8_t> buffer)
{
    for (;;) {
        const ssize_t got = ::read(File, buffer.data(), buffer.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            Fail(errno);
    }
}
