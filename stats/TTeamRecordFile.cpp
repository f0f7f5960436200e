#include "stats/TTeamRecordFile.h"

#include "stats/RecordFileSystem.h"
#include "stats/TEditorError.h"

#include <stdexcept>

TTeamRecordFile::TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access)
    : Access(access), Offset(TeamOffset(teamIndex))
{
    File = RecordFileSystem::Open(path, access);
    // Positioned at once, so a save reports a file it cannot position before
    // it looks at a single field.
    if (const int error = RecordFileSystem::Seek(File, Offset); error != 0) {
        RecordFileSystem::Close(File);
        File = NoNativeFile;
        throw TEditorError(RecordFileSystem::MessageForError(error));
    }
}

TTeamRecordFile::~TTeamRecordFile()
{
    if (File != NoNativeFile)
        RecordFileSystem::Close(File);
}

TTeamStatRecord TTeamRecordFile::Read()
{
    if (File == NoNativeFile || Access != TFileAccess::Read)
        throw std::logic_error("record file not open for reading");
    TTeamStatRecord record {};
    Transfer(record, "Read beyond end of file");
    return record;
}

void TTeamRecordFile::Write(const TTeamStatRecord& record)
{
    if (File == NoNativeFile || Access != TFileAccess::Write)
        throw std::logic_error("record file not open for writing");
    TTeamStatRecord bytes = record;
    Transfer(bytes, "Disk full");
}

// The one read or write, then the close. On a failure the file is closed
// first and the failure reported, not a second one from the close.
void TTeamRecordFile::Transfer(std::span<std::uint8_t> bytes, const char* shortMessage)
{
    const auto result = RecordFileSystem::Transfer(File, Access, Offset, bytes);
    if (result.Error != 0 || result.Count < bytes.size()) {
        RecordFileSystem::Close(File);
        File = NoNativeFile;
        throw TEditorError(result.Error != 0 ? RecordFileSystem::MessageForError(result.Error) : shortMessage);
    }
    Close();
}

void TTeamRecordFile::Close()
{
    if (File == NoNativeFile)
        return;
    const bool closed = RecordFileSystem::Close(File);
    File = NoNativeFile;
    if (!closed)
        throw TEditorError("I/O error 1");
}
