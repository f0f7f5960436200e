/*
 * Asks Windows for the running executable's full path, cuts it after the last separator and
 * returns the folder as UTF-8.
 */
#include "platform/ProgramLocation.h"

#include "platform/NativeFile.h"
#include "platform/WindowsText.h"

#include <windows.h>

#include <string>

std::string ProgramDirectory()
{
    // A too small buffer is filled to the brim and truncated; grow and ask again.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw NativeFile::Error(static_cast<int>(::GetLastError()));
        // A length equal to the buffer's size means truncation, so only a shorter one is accepted;
        // the buffer doubles from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        throw NativeFile::Error(ERROR_PATH_NOT_FOUND);
    return Utf8FromUtf16(std::wstring_view(path).substr(0, separator + 1));
}
