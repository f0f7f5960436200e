/*
 * Reads a whole file into memory up to a size bound, and overwrites bytes of a file at an offset.
 * The kind is checked twice for a read: by path before the open, then on the open file itself,
 * since the path may name something else by then. Both directions loop over Transfer, which may
 * move fewer bytes than it is given, and close the file explicitly at the end.
 */
#include "cli/WholeFile.h"

#include "cli/SystemFile.h"
#include "platform/TOpenFile.h"
#include "error/TEditorError.h"

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// "a FIFO", "a character device", ...
const char* KindName(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Regular:
        return "a regular file";
    case TFileKind::Folder:
        return "a folder";
    case TFileKind::Fifo:
        return "a FIFO";
    case TFileKind::CharacterDevice:
        return "a character device";
    case TFileKind::BlockDevice:
        return "a block device";
    case TFileKind::Socket:
        return "a socket";
    case TFileKind::OtherDevice:
        break;
    }
    return "a device";
}

[[noreturn]] void RefuseSize(std::uint64_t size, const TReadBound& bound)
{
    throw TFileRefused(std::to_string(size) + " bytes, more than the " + bound.Text + " " + bound.What
        + " may have; nothing read");
}

} // namespace

// The text starts with a verb so that it reads on after a file's name.
void RefuseKind(TFileKind kind)
{
    throw TFileRefused(std::string("is ") + KindName(kind) + ", not a regular file");
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const TReadBound& bound)
{
    // A socket cannot even be opened; it is named for what it is all the same.
    RequireRegularFile(path);
    TOpenFile image(path, TFileAccess::Read);
    int error = 0;
    const auto facts = FactsOf(image.Native(), error);
    if (!facts)
        throw NativeFile::Error(error);
    // A folder is left to the first read, which the core's table words.
    if (facts->Kind != TFileKind::Regular && facts->Kind != TFileKind::Folder)
        RefuseKind(facts->Kind);
    // A size equal to the bound passes: with StatFileBound 1048576 bytes are read and 1048577 are
    // refused.
    if (facts->Size > bound.Bytes)
        RefuseSize(facts->Size, bound);
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + ChunkSize);
        // The buffer grows by a chunk, then is cut to what arrived, so its size is also the next
        // offset. If Transfer fills what it can, 100000 bytes come as 65536, 34464 and 0, and the
        // 0 ends the loop.
        const std::size_t count = image.Transfer(static_cast<std::int64_t>(had), std::span(bytes).subspan(had));
        bytes.resize(had + count);
        if (count == 0)
            break;
        // A file that grows while it is read is held to the bound as well.
        if (bytes.size() > bound.Bytes)
            RefuseSize(bytes.size(), bound);
    }
    image.Close();
    return bytes;
}

void RequireRegularFile(const std::string& path)
{
    const auto facts = FactsOfPath(path);
    // When no facts can be had, this returns quietly and leaves the failure to whoever opens the
    // file.
    if (facts && facts->Kind != TFileKind::Regular && facts->Kind != TFileKind::Folder)
        RefuseKind(facts->Kind);
}

void WriteFileBytes(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes)
{
    TOpenFile image(path, TFileAccess::Write);
    // Transfer is the call that fills a buffer in ReadWholeFile, so it gets a copy here and not
    // the caller's const bytes.
    std::vector<std::uint8_t> buffer = bytes;
    std::size_t done = 0;
    // Empty `bytes` still open and close the file, so a file that cannot be opened is reported
    // even then.
    while (done < buffer.size()) {
        const std::size_t count = image.Transfer(offset + static_cast<std::int64_t>(done), std::span(buffer).subspan(done));
        if (count == 0)
            throw TEditorError(TErrorKind::ShortWrite);
        done += count;
    }
    image.Close();
}
