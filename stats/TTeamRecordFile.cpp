#include "stats/TTeamRecordFile.h"

#include "error/TEditorError.h"

#include <stdexcept>

TTeamRecordFile::TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access)
    : Access(access), Offset(TeamOffset(teamIndex)), File(path, access)
{
    // Positioned at once, so a save reports a file it cannot position before
    // it looks at a single field.
    File.Seek(Offset);
}

TTeamStatRecord TTeamRecordFile::Read()
{
    if (!File.IsOpen() || Access != TFileAccess::Read)
        throw std::logic_error("record file not open for reading");
    TTeamStatRecord record {};
    Transfer(record, TErrorKind::ShortRead);
    return record;
}

void TTeamRecordFile::Write(const TTeamStatRecord& record)
{
    if (!File.IsOpen() || Access != TFileAccess::Write)
        throw std::logic_error("record file not open for writing");
    TTeamStatRecord bytes = record;
    Transfer(bytes, TErrorKind::ShortWrite);
}

// The one read or write, then the close.
void TTeamRecordFile::Transfer(std::span<std::uint8_t> bytes, TErrorKind shortKind)
{
    if (File.Transfer(Offset, bytes) < bytes.size()) {
        File.Abandon();
        throw TEditorError(shortKind);
    }
    File.Close();
}

void TTeamRecordFile::Close()
{
    File.Close();
}
