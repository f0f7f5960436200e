#include "platform/NativeFile.h"

#include "platform/WindowsText.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace NativeFile {

// Windows' error numbers are the ones the messages were made for:
//   2 File not found, 3 Invalid filename, 4 Too many open files,
//   5 File access denied, any other n I/O error n.
TEditorError Error(int error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return TEditorError(TErrorKind::FileNotFound);
    case ERROR_PATH_NOT_FOUND:
        return TEditorError(TErrorKind::InvalidFilename);
    case ERROR_TOO_MANY_OPEN_FILES:
        return TEditorError(TErrorKind::TooManyOpenFiles);
    case ERROR_ACCESS_DENIED:
        return TEditorError(TErrorKind::AccessDenied);
    default:
        return TEditorError::System(error);
    }
}

// The path adds nothing here, because Windows itself tells a missing folder (3) from a missing
// file (2).
TEditorError OpenError(int error, const std::string&)
{
    return Error(error);
}

TNativeFile OpenExisting(const std::string& path, TFileAccess access, int& error, TFileWaits waits)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return NoNativeFile;
    }
    // Others may read and write the file meanwhile, but not delete or rename it.
    const DWORD attributes = FILE_ATTRIBUTE_NORMAL | (waits == TFileWaits::Overlapped ? FILE_FLAG_OVERLAPPED : 0);
    const HANDLE file = ::CreateFileW(widePath->c_str(), access == TFileAccess::Read ? GENERIC_READ : GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, attributes, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null, so it is translated to
    // NoNativeFile, which callers compare against.
    if (file == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(::GetLastError());
        return NoNativeFile;
    }
    return file;
}

int CheckOffset(std::int64_t offset)
{
    // As SetFilePointerEx() would refuse it.
    return offset < 0 ? ERROR_NEGATIVE_SEEK : 0;
}

int Seek(TNativeFile file, std::int64_t offset)
{
    LARGE_INTEGER position;
    position.QuadPart = offset;
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) ? 0 : static_cast<int>(::GetLastError());
}

TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes)
{
    // The offset goes with the call; a write past the end lengthens the file.
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD count = 0;
    const DWORD size = static_cast<DWORD>(bytes.size());
    BOOL done = access == TFileAccess::Read ? ::ReadFile(file, bytes.data(), size, &count, &at)
                                            : ::WriteFile(file, bytes.data(), size, &count, &at);
    // A handle opened for overlapped waits may take its time.
    if (!done && ::GetLastError() == ERROR_IO_PENDING)
        done = ::GetOverlappedResult(file, &at, &count, TRUE);
    if (!done) {
        const DWORD error = ::GetLastError();
        // A read at an offset past the end fails with ERROR_HANDLE_EOF
        // where a plain read moves 0 bytes; it is the same end.
        if (access == TFileAccess::Read && error == ERROR_HANDLE_EOF)
            return {0, 0};
        return {0, static_cast<int>(error)};
    }
    return {count, 0};
}

bool Close(TNativeFile file)
{
    return ::CloseHandle(file) != 0;
}

std::string FullPath(const std::string& path)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath || widePath->empty())
        return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(widePath->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return Utf8FromUtf16(*widePath);
        // On success the length leaves out the terminating NUL; when the buffer is too small it is
        // the size needed, NUL included. A 300-character result first returns 301, the buffer
        // grows to that, and the second call returns 300, which fits.
        if (length < full.size()) {
            full.resize(length);
            return Utf8FromUtf16(full);
        }
        full.resize(length);
    }
}

} // namespace NativeFile
