#include "FileReplace.h"

#include "RecordFileSystem.h"
#include "TEditorError.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(int error)
{
    throw TEditorError(RecordFileSystem::MessageForError(error));
}

// The temporary file until it has taken the target's place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const fs::path& target)
        : Name((target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string())
    {
        Fd = ::mkostemp(Name.data(), O_CLOEXEC);
        if (Fd < 0)
            Fail(errno);
    }
    ~TTemporaryFile()
    {
        if (Fd >= 0)
            ::close(Fd);
        if (!Renamed)
            ::unlink(Name.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes, mode_t mode)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::write(Fd, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                Fail(errno);
            if (count == 0)
                throw TEditorError("Disk full");
            done += static_cast<std::size_t>(count);
        }
        if (::fchmod(Fd, mode) != 0 || ::fsync(Fd) != 0)
            Fail(errno);
        const int result = ::close(Fd);
        Fd = -1;
        if (result != 0)
            throw TEditorError("I/O error 1");
    }

    void RenameTo(const fs::path& target)
    {
        if (::rename(Name.c_str(), target.c_str()) != 0)
            Fail(errno);
        Renamed = true;
    }

private:
    std::string Name;
    int Fd = -1;
    bool Renamed = false;
};

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    fs::path target = path;
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error)
            target = resolved;
    }
    if (target.parent_path().empty())
        target = fs::path(".") / target;
    struct stat folder {};
    if (::stat(target.parent_path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw TEditorError("Invalid filename");

    mode_t mode = NewFileMode();
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode) || ::access(target.c_str(), W_OK) != 0)
            throw TEditorError("File access denied");
        mode = existing.st_mode & 07777;
    }
    TTemporaryFile temporary(target);
    temporary.Write(bytes, mode);
    temporary.RenameTo(target);
}
