#include "TBitmap.h"
#include "TByteSource.h"

#include "TEditorError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a pipe or device may deliver before the rest counts as missing.
constexpr std::uint64_t MaxStreamedBytes = 16 * 1024 * 1024;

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

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error)
{
    throw TEditorError("Cannot open file \"" + FullPath(path) + "\". " + SystemReason(error));
}

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() { ::close(Fd); }

    int Get() const { return Fd; }

private:
    int Fd;
};

// A regular file is read only where the decoder asks, so a big file costs
// no more than the rows that are kept.
class TRegularFileSource : public TByteSource {
public:
    TRegularFileSource(int fd, std::uint64_t size, const std::string& path) : Fd(fd), Size(size), Path(path) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        if (offset >= Size)
            return 0;
        const std::size_t wanted = std::min<std::uint64_t>(buffer.size(), Size - offset);
        std::size_t done = 0;
        while (done < wanted) {
            const ssize_t got = ::pread(Fd, buffer.data() + done, wanted - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ThrowCannotOpen(Path, errno);
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    // A hole reads as zeros; finding where the next data starts is one
    // system call, reading the hole through could be gigabytes.
    std::uint64_t KnownZerosAt(std::uint64_t offset) override
    {
        if (offset >= Size)
            return 0;
        const off_t data = ::lseek(Fd, static_cast<off_t>(offset), SEEK_DATA);
        if (data < 0)
            return errno == ENXIO ? Size - offset : 0; // ENXIO: no data after offset
        return std::min<std::uint64_t>(static_cast<std::uint64_t>(data), Size) - offset;
    }

private:
    int Fd;
    std::uint64_t Size;
    const std::string& Path;
};

// Pipes and devices cannot seek: what they deliver is kept, up to a bound,
// and read only as far as the decoder has asked.
class TStreamedFileSource : public TByteSource {
public:
    TStreamedFileSource(int fd, const std::string& path) : Fd(fd), Path(path) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        const std::uint64_t end = offset >= MaxStreamedBytes
            ? MaxStreamedBytes
            : std::min<std::uint64_t>(offset + std::min<std::uint64_t>(buffer.size(), MaxStreamedBytes), MaxStreamedBytes);
        while (!AtEnd && Data.size() < end) {
            const std::size_t before = Data.size();
            Data.resize(end);
            const ssize_t got = ::read(Fd, Data.data() + before, end - before);
            const int error = errno;
            Data.resize(before + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0 && error == EINTR)
                continue;
            if (got < 0)
                ThrowCannotOpen(Path, error);
            AtEnd = got == 0;
        }
        if (offset >= Data.size())
            return 0;
        const std::size_t count = std::min<std::uint64_t>(buffer.size(), Data.size() - offset);
        std::copy_n(Data.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        return count;
    }

private:
    int Fd;
    const std::string& Path;
    std::vector<std::uint8_t> Data;
    bool AtEnd = false;
};

} // namespace

TBitmap LoadBitmapFile(const std::string& path, int clipWidth, int clipHeight)
{
    // O_NONBLOCK: a FIFO without a writer must not hang the window.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowCannotOpen(path, errno);
    const TFileDescriptor file(fd);

    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        ThrowCannotOpen(path, errno);
    if (S_ISREG(info.st_mode)) {
        TRegularFileSource source(file.Get(), static_cast<std::uint64_t>(info.st_size), path);
        return DecodeBitmap(source, clipWidth, clipHeight);
    }
    // A folder opens, and its first read reports it.
    TStreamedFileSource source(file.Get(), path);
    return DecodeBitmap(source, clipWidth, clipHeight);
}
