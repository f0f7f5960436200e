#pragma once

#include "platform/TOpenFile.h"
#include "stats/TeamTable.h"

#include <cstdint>
#include <span>
#include <string>

// One team's record in a ROM image, opened for exactly one read or one write.
// The file is opened in the constructor and closed by Read/Write, by Close, or
// at the latest by the destructor (when the record is given up). Every failure
// throws TEditorError with the user's message.
class TTeamRecordFile {
public:
    TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access);

    // Reads the 20 bytes at the team's offset, then closes the file.
    TTeamStatRecord Read();
    // Writes the 20 bytes at the team's offset, then closes the file.
    void Write(const TTeamStatRecord& record);
    void Close();

private:
    void Transfer(std::span<std::uint8_t> bytes, TErrorKind shortKind);

    TFileAccess Access;
    std::int64_t Offset;
    TOpenFile File;
};
