#include "WholeFile.h"

#include "RecordFileSystem.h"
#include "TEditorError.h"

namespace {

// Closes on every path; a failing close is the core's "I/O error 1".
class TOpenImage {
public:
    TOpenImage(const std::string& path, TFileAccess access)
        : File(RecordFileSystem::Open(path, access)), Access(access)
    {
    }
    ~TOpenImage()
    {
        if (File != NoNativeFile)
            RecordFileSystem::Close(File);
    }
    TOpenImage(const TOpenImage&) = delete;
    TOpenImage& operator=(const TOpenImage&) = delete;

    std::size_t Transfer(std::int64_t offset, std::span<std::uint8_t> bytes)
    {
        const auto result = RecordFileSystem::Transfer(File, Access, offset, bytes);
        if (result.Error != 0)
            throw TEditorError(RecordFileSystem::MessageForError(result.Error));
        return result.Count;
    }

    void Close()
    {
        const bool closed = RecordFileSystem::Close(File);
        File = NoNativeFile;
        if (!closed)
            throw TEditorError("I/O error 1");
    }

private:
    TNativeFile File;
    TFileAccess Access;
};

constexpr std::size_t ChunkSize = 64 * 1024;

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    TOpenImage image(path, TFileAccess::Read);
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + ChunkSize);
        const std::size_t count = image.Transfer(static_cast<std::int64_t>(had), std::span(bytes).subspan(had));
        bytes.resize(had + count);
        if (count == 0)
            break;
    }
    image.Close();
    return bytes;
}

void WriteFileBytes(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes)
{
    TOpenImage image(path, TFileAccess::Write);
    std::vector<std::uint8_t> buffer = bytes;
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t count = image.Transfer(offset + static_cast<std::int64_t>(done), std::span(buffer).subspan(done));
        if (count == 0)
            throw TEditorError("Disk full");
        done += count;
    }
    image.Close();
}
