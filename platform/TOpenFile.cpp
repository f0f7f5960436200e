/*
 * Holds one native file handle from the constructor until Close, Abandon or the destructor lets it
 * go. A step that fails on the open file keeps its error number, closes through Abandon and only
 * then throws, so the caller gets the first error and the object is left with NoNativeFile.
 */
#include "platform/TOpenFile.h"

TOpenFile::TOpenFile(const std::string& path, TFileAccess access) : Access(access)
{
    int error = 0;
    File = NativeFile::OpenExisting(path, access, error);
    if (File == NoNativeFile)
        throw NativeFile::OpenError(error, path);
}

TOpenFile::~TOpenFile()
{
    Abandon();
}

void TOpenFile::CheckOffset(std::int64_t offset)
{
    if (const int error = NativeFile::CheckOffset(offset); error != 0) {
        Abandon();
        throw NativeFile::Error(error);
    }
}

void TOpenFile::Seek(std::int64_t offset)
{
    if (const int error = NativeFile::Seek(File, offset); error != 0) {
        Abandon();
        throw NativeFile::Error(error);
    }
}

std::size_t TOpenFile::Transfer(std::int64_t offset, std::span<std::uint8_t> bytes)
{
    const auto result = NativeFile::Transfer(File, Access, offset, bytes);
    if (result.Error != 0) {
        Abandon();
        throw NativeFile::Error(result.Error);
    }
    return result.Count;
}

void TOpenFile::Close()
{
    if (File == NoNativeFile)
        return;
    const bool closed = NativeFile::Close(File);
    // Cleared before the throw below, so that the destructor's Abandon does not close the handle a
    // second time.
    File = NoNativeFile;
    if (!closed)
        throw TEditorError(TErrorKind::CloseFailed);
}

void TOpenFile::Abandon()
{
    if (File != NoNativeFile)
        NativeFile::Close(File);
    File = NoNativeFile;
}
