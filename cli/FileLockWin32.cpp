#include "cli/FileLock.h"

#include "cli/SystemFile.h"
#include "cli/WholeFile.h"
#include "platform/TOpenFile.h"

#include <windows.h>

#include <cstdio>

namespace {

// The lock of a file by the file's identity, which every name of it shares.
std::wstring LockName(const TFileFacts& facts)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"Global\\tarnwick-stats-%llx-%llx", static_cast<unsigned long long>(facts.Volume),
        static_cast<unsigned long long>(facts.Index));
    return text;
}

} // namespace

// A handle on the file itself, held while a second run waits, would keep a
// rename from replacing it on Windows; the lock is a named mutex for the
// file's identity instead. Once it is ours, the path must still name that
// file, or the file that took its place is locked in turn.
TFileLock::TFileLock(const std::string& path)
{
    for (;;) {
        RequireRegularFile(path);
        const auto facts = FactsOfPath(path);
        if (!facts) {
            // Not there, or not to be opened: the open says which.
            TOpenFile(path, TFileAccess::Read).Close();
            throw NativeFile::OpenError(ERROR_FILE_NOT_FOUND, path);
        }
        if (facts->Kind != TFileKind::Regular && facts->Kind != TFileKind::Folder)
            RefuseKind(facts->Kind);
        File = ::CreateMutexW(nullptr, FALSE, LockName(*facts).c_str());
        if (!File)
            throw NativeFile::Error(static_cast<int>(::GetLastError()));
        // An owner that ended without letting go leaves it abandoned, and ours.
        const DWORD waited = ::WaitForSingleObject(File, INFINITE);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(File);
            File = NoNativeFile;
            throw NativeFile::Error(static_cast<int>(error));
        }
        const auto named = FactsOfPath(path);
        if (named && named->Volume == facts->Volume && named->Index == facts->Index)
            return;
        ::ReleaseMutex(File);
        ::CloseHandle(File);
        File = NoNativeFile;
    }
}

TFileLock::~TFileLock()
{
    if (File != NoNativeFile) {
        ::ReleaseMutex(File);
        ::CloseHandle(File);
    }
}
