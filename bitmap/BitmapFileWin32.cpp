#include "bitmap/TBitmapSystemFile.h"

#include "stats/TEditorError.h"
#include "stats/WindowsText.h"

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

// How long, in all, a pipe or device may keep a load waiting for its bytes:
// the window answers nothing meanwhile.
constexpr ULONGLONG StreamWaitMilliseconds = 1000;

struct TReadOutcome {
    DWORD Got = 0;
    DWORD Error = ERROR_SUCCESS;
};

// One overlapped read of a stream, waiting at most `wait` ms for it; a read
// given up for time fails with ERROR_TIMEOUT. The end of the data, a pipe's
// writer gone included, is 0 bytes and no error.
TReadOutcome ReadStream(HANDLE file, HANDLE done, std::span<std::uint8_t> buffer, DWORD wait)
{
    OVERLAPPED request {};
    request.hEvent = done;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    TReadOutcome outcome;
    if (!::ReadFile(file, buffer.data(), wanted, nullptr, &request)) {
        outcome.Error = ::GetLastError();
        if (outcome.Error != ERROR_IO_PENDING)
            return outcome.Error == ERROR_HANDLE_EOF || outcome.Error == ERROR_BROKEN_PIPE ? TReadOutcome {} : outcome;
    }
    bool givenUp = false;
    if (::WaitForSingleObject(done, wait) != WAIT_OBJECT_0) {
        ::CancelIoEx(file, &request);
        givenUp = true;
    }
    // Waits for the cancelled read too: the buffer is the system's until then.
    if (::GetOverlappedResult(file, &request, &outcome.Got, TRUE))
        return {outcome.Got, ERROR_SUCCESS};
    outcome.Error = ::GetLastError();
    if (outcome.Error == ERROR_HANDLE_EOF || outcome.Error == ERROR_BROKEN_PIPE)
        return {};
    if (givenUp && outcome.Error == ERROR_OPERATION_ABORTED)
        outcome.Error = ERROR_TIMEOUT;
    return outcome;
}

} // namespace

TBitmapSystemFile::TBitmapSystemFile(const std::string& path) : Path(path)
{
    const auto widePath = Utf16FromUtf8(path);
    if (!widePath)
        Fail(ERROR_NO_UNICODE_TRANSLATION);
    // A folder is refused here with "access denied", as Windows refuses it.
    // Overlapped, so that a read of a pipe or device that delivers nothing
    // can be given up rather than hang the window; a pipe cannot be opened
    // again to find out first.
    Handle = ::CreateFileW(widePath->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        Handle = nullptr;
        Fail(::GetLastError());
    }
    const auto failOpen = [this](DWORD error) {
        ::CloseHandle(Handle);
        Handle = nullptr;
        if (ReadDone)
            ::CloseHandle(ReadDone);
        ReadDone = nullptr;
        Fail(error);
    };
    IsSeekable = ::GetFileType(Handle) == FILE_TYPE_DISK;
    if (IsSeekable) {
        // A disk file's reads end by themselves, and Wine takes a round trip
        // through its server for each overlapped one: read it plainly.
        const HANDLE plain = ::ReOpenFile(Handle, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        if (plain == INVALID_HANDLE_VALUE)
            failOpen(::GetLastError());
        ::CloseHandle(Handle);
        Handle = plain;
    } else {
        ReadDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!ReadDone)
            failOpen(::GetLastError());
    }
    LARGE_INTEGER size {};
    if (IsSeekable && !::GetFileSizeEx(Handle, &size))
        failOpen(::GetLastError());
    SizeValue = IsSeekable ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    StreamDeadline = ::GetTickCount64() + StreamWaitMilliseconds;
}

TBitmapSystemFile::~TBitmapSystemFile()
{
    if (Handle)
        ::CloseHandle(Handle);
    if (ReadDone)
        ::CloseHandle(ReadDone);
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
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (!::ReadFile(Handle, buffer.data(), wanted, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        Fail(error);
    }
    return got;
}

std::uint64_t TBitmapSystemFile::KnownZerosAt(std::uint64_t) const
{
    // Windows keeps holes only in files marked sparse; other files are read
    // through, in the decoder's large blocks.
    return 0;
}

std::size_t TBitmapSystemFile::ReadNext(std::span<std::uint8_t> buffer)
{
    const ULONGLONG now = ::GetTickCount64();
    const auto wait = static_cast<DWORD>(now < StreamDeadline ? StreamDeadline - now : 0);
    const TReadOutcome outcome = ReadStream(Handle, ReadDone, buffer, wait);
    if (outcome.Error != ERROR_SUCCESS)
        Fail(outcome.Error);
    return outcome.Got;
}
