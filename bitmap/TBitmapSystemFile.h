#pragma once

#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A portrait file as the system opens it for reading, through the platform's
// files, with a POSIX and a Win32 half for what pipes and sparse files need.
// Every failure throws TEditorError of kind PortraitNotOpened.
class TBitmapSystemFile {
public:
    explicit TBitmapSystemFile(const std::string& path);
    ~TBitmapSystemFile();

    TBitmapSystemFile(const TBitmapSystemFile&) = delete;
    TBitmapSystemFile& operator=(const TBitmapSystemFile&) = delete;

    // A file on a disk, read wherever asked; anything else (a pipe, a
    // device) is read from start to end.
    bool Seekable() const { return IsSeekable; }
    std::uint64_t Size() const { return SizeValue; }

    // Some of the bytes at the offset of a seekable file, or the next ones of
    // a stream; 0 only at the end.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    std::size_t ReadNext(std::span<std::uint8_t> buffer);

    // How many bytes of a seekable file from the offset on are zeros that
    // need not be read, as a sparse file's holes are; 0 when not known.
    std::uint64_t KnownZerosAt(std::uint64_t offset) const;

private:
    [[noreturn]] void Fail(int error) const;

    std::string Path;
    TNativeFile File = NoNativeFile; // a stream's for overlapped reads on Windows
#ifdef _WIN32
    void* ReadDone = nullptr; // the event a stream's read signals
    std::uint64_t StreamDeadline = 0; // tick count by which a stream must have delivered
#endif
    bool IsSeekable = false;
    std::uint64_t SizeValue = 0;
};
