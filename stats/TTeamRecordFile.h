#pragma once

#include "platform/TOpenFile.h"
#include "stats/TeamTable.h"

#include <cstdint>
#include <span>
#include <string>

// One team's record in a ROM image, opened for exactly one read or one write.
// The file is opened, and the team's offset checked, in the constructor and
// closed by Read/Write, by Close, or at the latest by the destructor (when the
// record is given up). Every failure throws TEditorError with the user's message.
//
// The read or write carries the offset itself, so a load or a save is three
// system calls: open, transfer, close. Positioning checks the offset as the
// system would; a file the system cannot position (a pipe) fails at the
// transfer with the same message, or at ConfirmPosition for a caller that
// gives up before it.
class TTeamRecordFile {
public:
    TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access);

    // Reads the 20 bytes at the team's offset, then closes the file.
    TTeamStatRecord Read();
    // Writes the 20 bytes at the team's offset, then closes the file.
    void Write(const TTeamStatRecord& record);
    // For a caller that gives up before its read or write: asks the system to
    // position the file, and throws when it cannot, so that such a file is
    // reported before the caller's own failure, as positioning comes first.
    void ConfirmPosition();
    void Close();

private:
    void Transfer(std::span<std::uint8_t> bytes, TErrorKind shortKind);

    TFileAccess Access;
    TOpenFile File;
    std::int64_t Offset = 0;
};
