#pragma once

#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// An existing file open for one access, closed by Close, by Abandon or at
// the latest by the destructor. Failures throw TEditorError; a failure
// closes the file before it is reported, so the report is the failure's and
// not a second one from the close.
class TOpenFile {
public:
    TOpenFile(const std::string& path, TFileAccess access);
    ~TOpenFile();

    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    // Checks an offset as positioning the file there would, without asking
    // the system: the transfer takes its offset itself.
    void CheckOffset(std::int64_t offset);
    // Positions the file, asking the system: fails for a file that cannot be
    // positioned, such as a pipe.
    void Seek(std::int64_t offset);
    // One read or write at the offset; the bytes moved, which may be fewer.
    std::size_t Transfer(std::int64_t offset, std::span<std::uint8_t> bytes);
    // Throws TEditorError(CloseFailed) when the system reports the close as failed.
    void Close();
    // Closes without a word, for a failure that is reported otherwise.
    void Abandon();

    bool IsOpen() const { return File != NoNativeFile; }
    TNativeFile Native() const { return File; }

private:
    TNativeFile File = NoNativeFile;
    TFileAccess Access;
};
