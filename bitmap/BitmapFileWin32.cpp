#include "TBitmapSystemFile.h"

#include "TEditorError.h"
#include "WindowsText.h"

#include <windows.h>

#include <algorithm>

namespace {

// The name as the system resolves it: absolute, with "." and ".." gone.
std::wstring FullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace

TBitmapSystemFile::TBitmapSystemFile(const std::string& path) : Path(path)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath)
        Fail(ERROR_NO_UNICODE_TRANSLATION);
    // A folder is refused here with "access denied", as Windows refuses it.
    Handle = ::CreateFileW(widePath->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        Handle = nullptr;
        Fail(::GetLastError());
    }
    IsSeekable = ::GetFileType(Handle) == FILE_TYPE_DISK;
    LARGE_INTEGER size {};
    if (IsSeekable && !::GetFileSizeEx(Handle, &size)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(Handle);
        Handle = nullptr;
        Fail(error);
    }
    SizeValue = IsSeekable ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

TBitmapSystemFile::~TBitmapSystemFile()
{
    if (Handle)
        ::CloseHandle(Handle);
}

void TBitmapSystemFile::Fail(unsigned long error) const
{
    std::string shown = Path;
    if (const auto widePath = Utf16FromUtf8(Path); widePath && !widePath->empty())
        shown = Utf8FromUtf16(FullPath(*widePath));
    throw TEditorError("Cannot open file \"" + shown + "\". " + SystemErrorText(error));
}

std::size_t TBitmapSystemFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(Handle, position, nullptr, FILE_BEGIN))
        Fail(::GetLastError());
    return ReadNext(buffer);
}

std::size_t TBitmapSystemFile::ReadNext(std::span<std::uint8_t> buffer)
{
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (!::ReadFile(Handle, buffer.data(), wanted, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        // The writer of a pipe has gone: the end of the data.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0;
        Fail(error);
    }
    return got;
}
