#include "bitmap/TBitmapSystemFile.h"
#include "bitmap/TBitmap.h"
#include "bitmap/TByteSource.h"

#include <algorithm>
#include <vector>

namespace {

// What a pipe or device may deliver before the rest counts as missing.
constexpr std::uint64_t MaxStreamedBytes = 16 * 1024 * 1024;

// A file on disk is read only where the decoder asks, so a big file costs
// no more than the rows that are kept.
class TSeekableFileSource : public TByteSource {
public:
    explicit TSeekableFileSource(TBitmapSystemFile& file) : File(file) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        if (offset >= File.Size())
            return 0;
        const std::size_t wanted = std::min<std::uint64_t>(buffer.size(), File.Size() - offset);
        std::size_t done = 0;
        while (done < wanted) {
            const std::size_t got = File.ReadAt(offset + done, buffer.subspan(done, wanted - done));
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    std::uint64_t KnownZerosAt(std::uint64_t offset) override
    {
        return offset >= File.Size() ? 0 : std::min(File.KnownZerosAt(offset), File.Size() - offset);
    }

private:
    TBitmapSystemFile& File;
};

// Pipes and devices cannot seek: what they deliver is kept, up to a bound,
// and read only as far as the decoder has asked.
class TStreamedFileSource : public TByteSource {
public:
    explicit TStreamedFileSource(TBitmapSystemFile& file) : File(file) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        const std::uint64_t end = offset >= MaxStreamedBytes
            ? MaxStreamedBytes
            : std::min<std::uint64_t>(offset + std::min<std::uint64_t>(buffer.size(), MaxStreamedBytes), MaxStreamedBytes);
        while (!AtEnd && Data.size() < end) {
            const std::size_t before = Data.size();
            Data.resize(end);
            std::size_t got = 0;
            try {
                got = File.ReadNext(std::span(Data).subspan(before));
            } catch (...) {
                Data.resize(before);
                throw;
            }
            Data.resize(before + got);
            AtEnd = got == 0;
        }
        if (offset >= Data.size())
            return 0;
        const std::size_t count = std::min<std::uint64_t>(buffer.size(), Data.size() - offset);
        std::copy_n(Data.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        return count;
    }

private:
    TBitmapSystemFile& File;
    std::vector<std::uint8_t> Data;
    bool AtEnd = false;
};

} // namespace

TBitmap LoadBitmapFile(const std::string& path, int clipWidth, int clipHeight)
{
    TBitmapSystemFile file(path);
    if (file.Seekable()) {
        TSeekableFileSource source(file);
        return DecodeBitmap(source, clipWidth, clipHeight);
    }
    TStreamedFileSource source(file);
    return DecodeBitmap(source, clipWidth, clipHeight);
}
