/*
 * Asks the system about files through fstat and stat, both turned into TFileFacts by FactsFrom,
 * and writes to standard output with plain write calls, unbuffered.
 */
#include "cli/SystemFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileFacts FactsFrom(const struct stat& info)
{
    TFileFacts facts;
    facts.Kind = S_ISREG(info.st_mode) ? TFileKind::Regular
        : S_ISDIR(info.st_mode)        ? TFileKind::Folder
        : S_ISFIFO(info.st_mode)       ? TFileKind::Fifo
        : S_ISCHR(info.st_mode)        ? TFileKind::CharacterDevice
        : S_ISBLK(info.st_mode)        ? TFileKind::BlockDevice
        : S_ISSOCK(info.st_mode)       ? TFileKind::Socket
                                       : TFileKind::OtherDevice;
    facts.Size = static_cast<std::uint64_t>(info.st_size);
    // An inode number is unique only within its device, so both are needed to tell whether two
    // paths name one file.
    facts.Volume = static_cast<std::uint64_t>(info.st_dev);
    facts.Index = static_cast<std::uint64_t>(info.st_ino);
    facts.Links = static_cast<std::uint64_t>(info.st_nlink);
    return facts;
}

} // namespace

std::optional<TFileFacts> FactsOf(TNativeFile file, int& error)
{
    struct stat info {};
    if (::fstat(file, &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    return FactsFrom(info);
}

std::optional<TFileFacts> FactsOfPath(const std::string& path)
{
    struct stat info {};
    // Any failure gives an empty result, a folder that may not be searched as well as a missing
    // file.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FactsFrom(info);
}

std::optional<TFileFacts> FactsOfStandardOutput()
{
    int error = 0;
    return FactsOf(STDOUT_FILENO, error);
}

void WriteStandardOutput(std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe or terminal may take fewer bytes than offered, so done advances by the count and
        // the rest is offered again.
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written, so the same bytes are tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw NativeFile::Error(errno);
        // Without this, repeated zero counts would loop forever.
        if (count == 0)
            throw TEditorError(TErrorKind::ShortWrite);
        done += static_cast<std::size_t>(count);
    }
}
