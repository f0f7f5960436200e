#pragma once

#include "TeamTable.h"

#include <cstdint>
#include <string>

enum class TFileAccess { Read, Write };

// One team's record in a ROM image, opened for exactly one read or one write.
// The file is opened in the constructor and closed by Read/Write, by Close, or
// at the latest by the destructor (when the record is given up). Every failure
// throws TEditorError with the user's message.
class TTeamRecordFile {
public:
    TTeamRecordFile(const std::string& path, int teamIndex, TFileAccess access);
    ~TTeamRecordFile();

    TTeamRecordFile(const TTeamRecordFile&) = delete;
    TTeamRecordFile& operator=(const TTeamRecordFile&) = delete;

    // Reads the 20 bytes at the team's offset, then closes the file.
    TTeamStatRecord Read();
    // Writes the 20 bytes at the team's offset, then closes the file.
    void Write(const TTeamStatRecord& record);
    void Close();

private:
    void Fail(int error);

    int Fd = -1;
    TFileAccess Access;
    std::int64_t Offset;
};
