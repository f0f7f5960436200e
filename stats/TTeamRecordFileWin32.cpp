#include "stats/RecordFileSystem.h"

#include "stats/TEditorError.h"
#include "stats/WindowsText.h"

#include <windows.h>

#include <string>

namespace RecordFileSystem {

// Windows' error numbers are the ones the messages were made for:
//   2 File not found, 3 Invalid filename, 4 Too many open files,
//   5 File access denied, any other n I/O error n.
std::string MessageForError(int error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "File not found";
    case ERROR_PATH_NOT_FOUND:
        return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(error);
    }
}

TNativeFile Open(const std::string& path, TFileAccess access)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath)
        throw TEditorError(MessageForError(ERROR_NO_UNICODE_TRANSLATION));
    // Others may read and write the image meanwhile, but not delete or rename it.
    const HANDLE file = ::CreateFileW(widePath->c_str(), access == TFileAccess::Read ? GENERIC_READ : GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw TEditorError(MessageForError(static_cast<int>(::GetLastError())));
    return file;
}

int Seek(TNativeFile file, std::int64_t offset)
{
    LARGE_INTEGER position;
    position.QuadPart = offset;
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) ? 0 : static_cast<int>(::GetLastError());
}

TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes)
{
    if (const int error = Seek(file, offset); error != 0)
        return {0, error};
    DWORD count = 0;
    const DWORD size = static_cast<DWORD>(bytes.size());
    const BOOL done = access == TFileAccess::Read ? ::ReadFile(file, bytes.data(), size, &count, nullptr)
                                                  : ::WriteFile(file, bytes.data(), size, &count, nullptr);
    if (!done)
        return {0, static_cast<int>(::GetLastError())};
    return {count, 0};
}

bool Close(TNativeFile file)
{
    return ::CloseHandle(file) != 0;
}

} // namespace RecordFileSystem
