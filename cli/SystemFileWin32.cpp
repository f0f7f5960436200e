/*
 * Reports what kind of file a handle, a path or standard output is, and writes bytes to standard
 * output, through Win32 calls. The three query functions each get a handle in their own way and
 * pass it to FactsOfHandle, which fills a TFileFacts. A failed query gives an empty result, and
 * FactsOf alone also hands back the system's error code. WriteStandardOutput reports its failures
 * by throwing.
 */
#include "cli/SystemFile.h"

#include "platform/WindowsText.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

std::optional<TFileFacts> FactsOfHandle(HANDLE file)
{
    TFileFacts facts;
    // The type is settled first because size, volume and index are asked of disk files alone. A
    // pipe or device returns with just its kind set, the other fields as they were initialised.
    switch (::GetFileType(file)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        facts.Kind = TFileKind::Fifo;
        return facts;
    case FILE_TYPE_CHAR:
        facts.Kind = TFileKind::CharacterDevice;
        return facts;
    default:
        facts.Kind = TFileKind::OtherDevice;
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(file, &info)) {
        // Wine answers only these for a file a Unix shell gave the program
        // (`>> game.gb`), and no volume.
        FILE_ID_INFO id {};
        FILE_STANDARD_INFO standard {};
        if (!::GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)
            || !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
            return std::nullopt;
        facts.Kind = standard.Directory ? TFileKind::Folder : TFileKind::Regular;
        facts.Size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
        facts.Volume = id.VolumeSerialNumber;
        // The identifier is a byte array longer than Index, so its leading bytes are copied, as
        // many as Index holds.
        std::memcpy(&facts.Index, id.FileId.Identifier, sizeof facts.Index);
        facts.Links = standard.NumberOfLinks;
        return facts;
    }
    facts.Kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? TFileKind::Folder : TFileKind::Regular;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296.
    facts.Size = (std::uint64_t {info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    facts.Volume = info.dwVolumeSerialNumber;
    facts.Index = (std::uint64_t {info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    facts.Links = info.nNumberOfLinks;
    return facts;
}

} // namespace

std::optional<TFileFacts> FactsOf(TNativeFile file, int& error)
{
    auto facts = FactsOfHandle(file);
    // The code is read before another system call can replace it; on success `error` is left as it
    // was.
    if (!facts)
        error = static_cast<int>(::GetLastError());
    return facts;
}

std::optional<TFileFacts> FactsOfPath(const std::string& path)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath)
        return std::nullopt;
    // No access asked: the facts only, even of a file opened by others.
    const HANDLE file = ::CreateFileW(widePath->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW signals failure with this value, not null. A folder does open, thanks to
    // FILE_FLAG_BACKUP_SEMANTICS.
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    auto facts = FactsOfHandle(file);
    ::CloseHandle(file);
    return facts;
}

std::optional<TFileFacts> FactsOfStandardOutput()
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // Null means the process has no standard output; the other value means the query failed.
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return FactsOfHandle(out);
}

void WriteStandardOutput(std::span<const std::uint8_t> bytes)
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        throw NativeFile::Error(ERROR_INVALID_HANDLE);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in a DWORD, so each call is given at most 1 GiB.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD count = 0;
        if (!::WriteFile(out, bytes.data() + done, size, &count, nullptr))
            throw NativeFile::Error(static_cast<int>(::GetLastError()));
        // A success that took no bytes would leave `done` unchanged and the loop endless.
        if (count == 0)
            throw TEditorError(TErrorKind::ShortWrite);
        done += count;
    }
}
