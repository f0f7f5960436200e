/*
 * Answers what a file is through Win32 handles. All three queries end in one helper, which asks
 * for the handle's type first and reads size, volume and index only for disk files. The path query
 * opens a handle of its own and closes it afterwards, while the other two leave theirs open.
 */
#include "cli/SystemFile.h"

#include "platform/WindowsText.h"

#include <windows.h>

namespace {

std::optional<TFileFacts> FactsOfHandle(HANDLE file)
{
    TFileFacts facts;
    // Whatever is not on a disk returns from this switch with Volume and Index still 0, so those
    // two identify nothing for a pipe or a console.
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
    if (!::GetFileInformationByHandle(file, &info))
        return std::nullopt;
    facts.Kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? TFileKind::Folder : TFileKind::Regular;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The high half is
    // widened first, as a 32-bit value cannot be shifted by 32.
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
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    auto facts = FactsOfHandle(file);
    ::CloseHandle(file);
    return facts;
}

std::optional<TFileFacts> FactsOfStandardOutput()
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return FactsOfHandle(out);
}
