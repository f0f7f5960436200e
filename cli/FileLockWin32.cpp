#include "cli/FileLock.h"

#include "cli/SystemFile.h"
#include "cli/WholeFile.h"
#include "platform/WindowsText.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// The name of the lock of a file: its final path, in one case, hashed
// (FNV-1a), since a path holds characters a mutex's name may not.
std::wstring LockName(const std::wstring& finalPath)
{
    std::wstring upper = finalPath;
    ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const wchar_t c : upper) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 0x100000001B3u;
    }
    wchar_t text[17];
    std::swprintf(text, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return L"Global\\tarnwick-stats-" + std::wstring(text);
}

} // namespace

// A handle on the file itself would keep a rename from replacing it, on
// Windows, while a second run waits; the lock is a named mutex for the
// file's final path instead, which no rename touches.
TFileLock::TFileLock(const std::string& path)
{
    RequireRegularFile(path);
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath)
        throw NativeFile::OpenError(ERROR_NO_UNICODE_TRANSLATION, path);
    const HANDLE file = ::CreateFileW(widePath->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw NativeFile::OpenError(static_cast<int>(::GetLastError()), path);
    int error = 0;
    const auto facts = FactsOf(file, error);
    std::vector<wchar_t> finalPath(32768);
    const DWORD length = ::GetFinalPathNameByHandleW(file, finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
    const DWORD pathError = ::GetLastError();
    ::CloseHandle(file);
    if (!facts)
        throw NativeFile::Error(error);
    if (facts->Kind != TFileKind::Regular && facts->Kind != TFileKind::Folder)
        RefuseKind(facts->Kind);
    if (length == 0 || length >= finalPath.size())
        throw NativeFile::Error(static_cast<int>(length == 0 ? pathError : ERROR_FILENAME_EXCED_RANGE));

    File = ::CreateMutexW(nullptr, FALSE, LockName(std::wstring(finalPath.data(), length)).c_str());
    if (!File)
        throw NativeFile::Error(static_cast<int>(::GetLastError()));
    // An owner that ended without letting go leaves it abandoned, and ours.
    const DWORD waited = ::WaitForSingleObject(File, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        const DWORD waitError = ::GetLastError();
        ::CloseHandle(File);
        File = NoNativeFile;
        throw NativeFile::Error(static_cast<int>(waitError));
    }
}

TFileLock::~TFileLock()
{
    if (File != NoNativeFile) {
        ::ReleaseMutex(File);
        ::CloseHandle(File);
    }
}
