#include "cli/FileReplace.h"

#include "platform/NativeFile.h"
#include "cli/SystemFile.h"
#include "error/TEditorError.h"
#include "platform/WindowsText.h"
#include "cli/WholeFile.h"

#include <windows.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(DWORD error)
{
    throw NativeFile::Error(static_cast<int>(error));
}

void WriteAll(HANDLE file, std::span<const std::uint8_t> bytes)
{
    // WriteFile takes a 32-bit size, so the bytes go out in pieces of at most 1 GiB. The position
    // moves by what was really written, and a partial write is simply continued.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD count = 0;
        if (!::WriteFile(file, bytes.data() + done, size, &count, nullptr))
            Fail(::GetLastError());
        // A call that succeeds but writes nothing would otherwise keep this loop going for ever.
        if (count == 0)
            throw TEditorError(TErrorKind::ShortWrite);
        done += count;
    }
}

// How long a replace waits for others to close the target: up to a second.
constexpr int RenameAttempts = 100;
constexpr DWORD RenamePause = 10; // ms

// The length of a name, in UTF-16 units.
constexpr std::size_t MaxNameLength = 255;

// The temporary file that Ctrl+C, Ctrl+Break or closing the console
// removes; the handler runs on a thread of its own, so the name is set,
// cleared and renamed under this lock.
CRITICAL_SECTION PendingLock;
const wchar_t* PendingName = nullptr;

BOOL WINAPI RemoveTemporaryAndExit(DWORD event)
{
    ::EnterCriticalSection(&PendingLock);
    if (PendingName)
        ::DeleteFileW(PendingName);
    // As a POSIX shell reports a signal: 128 + its number.
    ::ExitProcess(128 + (event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM));
}

// Held while it lives.
class TPendingHeld {
public:
    TPendingHeld() { ::EnterCriticalSection(&PendingLock); }
    ~TPendingHeld() { ::LeaveCriticalSection(&PendingLock); }
    TPendingHeld(const TPendingHeld&) = delete;
    TPendingHeld& operator=(const TPendingHeld&) = delete;
};

// The temporary file until it has taken the target's place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const fs::path& target)
    {
        static const bool initialised = [] {
            ::InitializeCriticalSection(&PendingLock);
            return true;
        }();
        (void)initialised;
        const TPendingHeld held;
        // A name of our own beside the target, ".NAME.tarnwick-PID-N", within
        // the length of a name; CREATE_NEW never takes another's.
        for (unsigned attempt = 0;; ++attempt) {
            const std::wstring suffix = L".tarnwick-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
            std::wstring name = target.filename().wstring();
            std::size_t room = MaxNameLength - 1 - suffix.size();
            if (name.size() > room) {
                // Never between the halves of a surrogate pair.
                if (room > 0 && name[room] >= 0xDC00 && name[room] <= 0xDFFF)
                    --room;
                name.resize(room);
            }
            Name = (target.parent_path() / (L"." + name + suffix)).wstring();
            // Shared for deletion, so that the handler can remove it while it is open.
            File = ::CreateFileW(Name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (File != INVALID_HANDLE_VALUE) {
                PendingName = Name.c_str();
                ::SetConsoleCtrlHandler(RemoveTemporaryAndExit, TRUE);
                return;
            }
            const DWORD error = ::GetLastError();
            if (error == ERROR_ACCESS_DENIED)
                throw TFolderRefused(Utf8FromUtf16(target.parent_path().wstring()), NativeFile::Error(static_cast<int>(error)));
            if (error != ERROR_FILE_EXISTS || attempt == 100)
                Fail(error);
        }
    }
    ~TTemporaryFile()
    {
        const TPendingHeld held;
        if (File != INVALID_HANDLE_VALUE)
            ::CloseHandle(File);
        if (PendingName)
            ::DeleteFileW(Name.c_str());
        PendingName = nullptr;
        ::SetConsoleCtrlHandler(RemoveTemporaryAndExit, FALSE);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes)
    {
        WriteAll(File, bytes);
        if (!::FlushFileBuffers(File))
            Fail(::GetLastError());
        // The handle is forgotten before the result is looked at, so that the destructor does not
        // close it a second time.
        const bool closed = NativeFile::Close(File);
        File = INVALID_HANDLE_VALUE;
        if (!closed)
            throw TEditorError(TErrorKind::CloseFailed);
    }

    void RenameTo(const fs::path& target)
    {
        const TPendingHeld held;
        // Windows replaces no file that is open, even for a moment (another
        // run asking what the file is, before it takes the lock): such a
        // refusal is tried again for a while before it counts.
        for (int attempt = 0;; ++attempt) {
            if (::MoveFileExW(Name.c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                break;
            const DWORD error = ::GetLastError();
            if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == RenameAttempts)
                Fail(error);
            ::Sleep(RenamePause);
        }
        PendingName = nullptr;
    }

private:
    std::wstring Name;
    HANDLE File = INVALID_HANDLE_VALUE;
};

// As many links as the system itself follows before it gives up.
constexpr int MaxLinkHops = 63;

// The path at the end of a chain of links, whether it exists or not.
fs::path FollowLinks(fs::path path)
{
    for (int hops = 0; hops < MaxLinkHops; ++hops) {
        std::error_code error;
        // An error here is not reported: a path that does not exist is no link and is returned as
        // it is, which lets a new file be created.
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            Fail(static_cast<DWORD>(error.value()));
        // A relative link counts from the link's own folder: a\x pointing to ..\b becomes a\..\b.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    Fail(ERROR_CANT_RESOLVE_FILENAME);
}

// A device (NUL, CON) or a pipe takes the bytes as they come; it has no
// place to replace.
void WriteAsItStands(const fs::path& target, std::span<const std::uint8_t> bytes)
{
    const HANDLE file = ::CreateFileW(target.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(::GetLastError());
    try {
        WriteAll(file, bytes);
    } catch (...) {
        ::CloseHandle(file);
        throw;
    }
    if (!NativeFile::Close(file))
        throw TEditorError(TErrorKind::CloseFailed);
}

// CON (with any extension) and CONOUT$, in any folder, are the console.
bool NamesTheConsole(const fs::path& path)
{
    std::wstring name = path.filename().wstring();
    std::wstring stem = path.filename().stem().wstring();
    ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    ::CharUpperBuffW(stem.data(), static_cast<DWORD>(stem.size()));
    return name == L"CONOUT$" || stem == L"CON";
}

// The console's screen, where the program has one; else a refusal in words
// of our own rather than the system's "bad device type".
void WriteToConsole(std::span<const std::uint8_t> bytes)
{
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        throw TFileRefused("is the console, and the program has none; give -o - for standard output");
    try {
        WriteAll(console, bytes);
    } catch (...) {
        ::CloseHandle(console);
        throw;
    }
    ::CloseHandle(console);
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath)
        Fail(ERROR_NO_UNICODE_TRANSLATION);
    if (NamesTheConsole(*widePath)) {
        WriteToConsole(bytes);
        return;
    }
    fs::path target = FollowLinks(*widePath);
    if (const auto facts = FactsOfPath(Utf8FromUtf16(target.wstring()));
        facts && facts->Kind != TFileKind::Regular && facts->Kind != TFileKind::Folder) {
        if (facts->Kind == TFileKind::Socket)
            RefuseKind(facts->Kind);
        WriteAsItStands(target, bytes);
        return;
    }
    if (target.parent_path().empty())
        target = fs::path(L".") / target;
    const DWORD folder = ::GetFileAttributesW(target.parent_path().wstring().c_str());
    if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY))
        Fail(ERROR_PATH_NOT_FOUND);
    // A read-only image is refused, as the record file refuses to write it.
    const DWORD existing = ::GetFileAttributesW(target.wstring().c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        Fail(ERROR_ACCESS_DENIED);
    TTemporaryFile temporary(target);
    temporary.Write(bytes);
    temporary.RenameTo(target);
}
