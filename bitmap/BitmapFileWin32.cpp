#include "bitmap/TBitmapSystemFile.h"

#include "platform/SystemReason.h"
#include "error/TEditorError.h"

#include <windows.h>

#include <algorithm>

namespace {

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
    // A folder is refused here with "access denied", as Windows refuses it.
    // Overlapped, so that a read of a pipe or device that delivers nothing
    // can be given up rather than hang the window; a pipe cannot be opened
    // again to find out first.
    int error = 0;
    File = NativeFile::OpenExisting(path, TFileAccess::Read, error, TFileWaits::Overlapped);
    if (File == NoNativeFile)
        Fail(error);
    const auto failOpen = [this](DWORD error) {
        NativeFile::Close(File);
        File = NoNativeFile;
        if (ReadDone)
            ::CloseHandle(ReadDone);
        ReadDone = nullptr;
        Fail(static_cast<int>(error));
    };
    IsSeekable = ::GetFileType(File) == FILE_TYPE_DISK;
    if (IsSeekable) {
        // A disk file's reads end by themselves, and Wine takes a round trip
        // through its server for each overlapped one: read it plainly.
        const HANDLE plain = ::ReOpenFile(File, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        if (plain == INVALID_HANDLE_VALUE)
            failOpen(::GetLastError());
        NativeFile::Close(File);
        File = plain;
    } else {
        ReadDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!ReadDone)
            failOpen(::GetLastError());
    }
    LARGE_INTEGER size {};
    if (IsSeekable && !::GetFileSizeEx(File, &size))
        failOpen(::GetLastError());
    SizeValue = IsSeekable ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    StreamDeadline = ::GetTickCount64() + StreamWaitMilliseconds;
}

TBitmapSystemFile::~TBitmapSystemFile()
{
    if (File != NoNativeFile)
        NativeFile::Close(File);
    if (ReadDone)
        ::CloseHandle(ReadDone);
}

void TBitmapSystemFile::Fail(int error) const
{
    throw TEditorError::PortraitNotOpened(NativeFile::FullPath(Path), SystemReason(error));
}

std::size_t TBitmapSystemFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    const auto wanted = buffer.first(std::min<std::size_t>(buffer.size(), 1u << 30));
    const auto result = NativeFile::Transfer(File, TFileAccess::Read, static_cast<std::int64_t>(offset), wanted);
    if (result.Error == ERROR_HANDLE_EOF)
        return 0;
    if (result.Error != 0)
        Fail(result.Error);
    return result.Count;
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
    const TReadOutcome outcome = ReadStream(File, ReadDone, buffer, wait);
    if (outcome.Error != ERROR_SUCCESS)
        Fail(static_cast<int>(outcome.Error));
    return outcome.Got;
}
