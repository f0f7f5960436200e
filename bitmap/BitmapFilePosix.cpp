#include "bitmap/TBitmapSystemFile.h"

#include "stats/TEditorError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FullPath(const std::string& path)
{
    std::error_code error;
    const auto full = std::filesystem::absolute(path, error);
    return path.empty() || error ? path : full.lexically_normal().string();
}

// The system's text without its closing period or line break, so that it
// ends the message as the last word.
std::string SystemReason(int error)
{
    std::string reason = std::strerror(error);
    while (!reason.empty()) {
        const auto last = static_cast<unsigned char>(reason.back());
        if (last != '.' && last != ' ' && last >= 0x20 && last != 0x7F)
            break;
        reason.pop_back();
    }
    return reason;
}

} // namespace

TBitmapSystemFile::TBitmapSystemFile(const std::string& path) : Path(path)
{
    // O_NONBLOCK: a FIFO without a writer must not hang the window.
    do
        Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (Fd < 0 && errno == EINTR);
    if (Fd < 0)
        Fail(static_cast<unsigned long>(errno));
    struct stat info {};
    if (::fstat(Fd, &info) != 0) {
        const int error = errno;
        ::close(Fd);
        Fail(static_cast<unsigned long>(error));
    }
    // A folder opens, and its first read reports it.
    IsSeekable = S_ISREG(info.st_mode);
    SizeValue = IsSeekable ? static_cast<std::uint64_t>(info.st_size) : 0;
}

TBitmapSystemFile::~TBitmapSystemFile()
{
    ::close(Fd);
}

void TBitmapSystemFile::Fail(unsigned long error) const
{
    throw TEditorError("Cannot open file \"" + FullPath(Path) + "\". " + SystemReason(static_cast<int>(error)));
}

std::size_t TBitmapSystemFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    for (;;) {
        const ssize_t got = ::pread(Fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            Fail(static_cast<unsigned long>(errno));
    }
}

std::uint64_t TBitmapSystemFile::KnownZerosAt(std::uint64_t offset) const
{
    // Where the next data starts is one system call; reading a hole through
    // could be gigabytes of zeros.
    if (!IsSeekable || offset >= SizeValue)
        return 0;
    const off_t data = ::lseek(Fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0)
        return errno == ENXIO ? SizeValue - offset : 0; // ENXIO: no data after the offset
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(data), SizeValue) - offset;
}

std::size_t TBitmapSystemFile::ReadNext(std::span<std::uint8_t> buffer)
{
    for (;;) {
        const ssize_t got = ::read(Fd, buffer.data(), buffer.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            Fail(static_cast<unsigned long>(errno));
    }
}
