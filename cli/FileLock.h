#pragma once

#include "platform/NativeFile.h"

#include <string>

// An advisory lock on the file a path names, held for one read-modify-write
// in place: every command that changes an image in place takes it first, so
// that they run one after another and none overwrites another's edit. A
// command that replaces the image by a rename holds it on the old file; one
// that waited meanwhile finds that the path names another file once it gets
// the lock, and takes the lock on that one instead. flock on POSIX (not
// fcntl, whose locks go with any close of the file in the process); on
// Windows a named mutex for the file's identity, since a handle held on the
// file while waiting for LockFileEx would keep the rename from replacing it.
class TFileLock {
public:
    // Waits for the lock. Throws TEditorError, or TFileRefused for a file
    // that is not a regular one.
    explicit TFileLock(const std::string& path);
    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept : File(other.File) { other.File = NoNativeFile; }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    TFileLock& operator=(TFileLock&&) = delete;

private:
    TNativeFile File = NoNativeFile;
};
