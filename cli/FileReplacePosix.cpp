#include "cli/FileReplace.h"

#include "platform/NativeFile.h"
#include "cli/SystemFile.h"
#include "error/TEditorError.h"

#include "cli/WholeFile.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MaxLinkHops = 40;

[[noreturn]] void Fail(int error)
{
    throw NativeFile::Error(error);
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            Fail(errno);
        if (count == 0)
            throw TEditorError(TErrorKind::ShortWrite);
        done += static_cast<std::size_t>(count);
    }
}

// What every temporary name ends in, so that one a kill -9 leaves is known
// for what it is; mkostemp fills in the X's.
constexpr std::string_view TemporarySuffix = ".tarnwick-XXXXXX";
// The system's length of a name when the folder does not tell.
constexpr long DefaultNameMax = 255;
constexpr int CaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file a signal removes; set and cleared with those signals
// held off, so that the handler sees either a whole name or none.
const char* volatile PendingName = nullptr;

extern "C" void RemoveTemporaryAndExit(int signal)
{
    if (const char* name = PendingName)
        ::unlink(name);
    ::_exit(128 + signal);
}

// The caught signals held off for as long as it lives.
class TSignalsHeld {
public:
    TSignalsHeld()
    {
        sigset_t set;
        ::sigemptyset(&set);
        for (const int signal : CaughtSignals)
            ::sigaddset(&set, signal);
        ::sigprocmask(SIG_BLOCK, &set, &Before);
    }
    ~TSignalsHeld() { ::sigprocmask(SIG_SETMASK, &Before, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t Before;
};

// `name` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutName(const std::string& name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// ".NAME.tarnwick-XXXXXX" in the target's folder, within the system's length
// of a name even for a target whose own name is as long as it may be.
std::string TemporaryName(const fs::path& target)
{
    long nameMax = ::pathconf(target.parent_path().c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = DefaultNameMax;
    const std::size_t room = static_cast<std::size_t>(nameMax) - 1 - TemporarySuffix.size();
    std::string name = ".";
    name += CutName(target.filename().string(), room);
    name += TemporarySuffix;
    return (target.parent_path() / name).string();
}

// The temporary file until it has taken the target's place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const fs::path& target) : Name(TemporaryName(target))
    {
        const TSignalsHeld held;
        for (std::size_t i = 0; i < std::size(CaughtSignals); ++i) {
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndExit;
            ::sigfillset(&action.sa_mask);
            ::sigaction(CaughtSignals[i], nullptr, &Before[i]);
            // A signal ignored by who started us (nohup) stays ignored.
            if (Before[i].sa_handler != SIG_IGN)
                ::sigaction(CaughtSignals[i], &action, nullptr);
        }
        Fd = ::mkostemp(Name.data(), O_CLOEXEC);
        if (Fd < 0) {
            const int error = errno;
            RestoreSignals();
            if (error == EACCES || error == EPERM)
                throw TFolderRefused(target.parent_path().string(), NativeFile::Error(error));
            Fail(error);
        }
        PendingName = Name.c_str();
    }
    ~TTemporaryFile()
    {
        const TSignalsHeld held;
        if (Fd >= 0)
            ::close(Fd);
        if (PendingName)
            ::unlink(Name.c_str());
        PendingName = nullptr;
        RestoreSignals();
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // `owner` is the replaced file's, to be kept; empty for a new file.
    void Write(std::span<const std::uint8_t> bytes, mode_t mode, const struct stat* owner)
    {
        WriteAll(Fd, bytes);
        if (owner) {
            struct stat own {};
            if (::fstat(Fd, &own) != 0)
                Fail(errno);
            // Only root may give a file away; anyone else is refused rather
            // than silently made the owner.
            if ((own.st_uid != owner->st_uid || own.st_gid != owner->st_gid)
                && ::fchown(Fd, owner->st_uid, owner->st_gid) != 0)
                Fail(errno);
        }
        if (::fchmod(Fd, mode) != 0 || ::fsync(Fd) != 0)
            Fail(errno);
        const bool closed = NativeFile::Close(Fd);
        Fd = -1;
        if (!closed)
            throw TEditorError(TErrorKind::CloseFailed);
    }

    void RenameTo(const fs::path& target)
    {
        const TSignalsHeld held;
        if (::rename(Name.c_str(), target.c_str()) != 0)
            Fail(errno);
        PendingName = nullptr;
    }

private:
    void RestoreSignals()
    {
        for (std::size_t i = 0; i < std::size(CaughtSignals); ++i)
            if (Before[i].sa_handler != SIG_IGN)
                ::sigaction(CaughtSignals[i], &Before[i], nullptr);
    }

    std::string Name;
    int Fd = -1;
    struct sigaction Before[std::size(CaughtSignals)] {};
};

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The path at the end of a chain of links, whether it exists or not.
fs::path FollowLinks(fs::path path)
{
    for (int hops = 0; hops < MaxLinkHops; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            Fail(error.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    Fail(ELOOP);
}

// A FIFO or a device takes the bytes as they come; it has no place to
// replace. Opening a FIFO waits for its reader, as a shell's redirection does.
void WriteAsItStands(const std::string& target, std::span<const std::uint8_t> bytes)
{
    int fd;
    do
        fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail(errno);
    try {
        WriteAll(fd, bytes);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (!NativeFile::Close(fd))
        throw TEditorError(TErrorKind::CloseFailed);
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // The system follows links itself, also those whose text names no path
    // (/dev/stdout on a pipe reads "pipe:[...]").
    struct stat named {};
    const bool exists = ::stat(path.c_str(), &named) == 0;
    if (exists && S_ISSOCK(named.st_mode))
        RefuseKind(TFileKind::Socket);
    if (exists && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
        WriteAsItStands(path, bytes);
        return;
    }

    fs::path target = FollowLinks(path);
    if (target.parent_path().empty())
        target = fs::path(".") / target;
    struct stat folder {};
    if (::stat(target.parent_path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw TEditorError(TErrorKind::InvalidFilename);

    mode_t mode = NewFileMode();
    struct stat existing {};
    if (exists) {
        if (S_ISDIR(named.st_mode) || ::access(path.c_str(), W_OK) != 0)
            throw TEditorError(TErrorKind::AccessDenied);
        // A file reached by a link with no name of its own to replace.
        if (::stat(target.c_str(), &existing) != 0 || existing.st_dev != named.st_dev || existing.st_ino != named.st_ino) {
            WriteAsItStands(path, bytes);
            return;
        }
        mode = existing.st_mode & 07777;
    }
    TTemporaryFile temporary(target);
    temporary.Write(bytes, mode, exists ? &existing : nullptr);
    temporary.RenameTo(target);
}
