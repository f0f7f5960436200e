#include "stats/TTeamRecordFile.h"

#include "error/TEditorError.h"

#include <stdexcept>

TTeamRecordFile::TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access)
    : Access(access), File(path, access)
{
    // Opened first, then positioned: the offset's text is converted and
    // checked at once, so a save reports an offset that fails before it
    // looks at a single field.
    Offset = TeamOffset(teamIndex);
    File.CheckOffset(Offset);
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

void TTeamRecordFile::ConfirmPosition()
{
    if (File.IsOpen())
        File.Seek(Offset);
}

void TTeamRecordFile::Close()
{
    File.Close();
}
