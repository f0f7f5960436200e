#pragma once

#include "stats/TeamTable.h"

#include <cstdint>
#include <span>
#include <string>

enum class TFileAccess { Read, Write };

// The open file as the system names it.
#ifdef _WIN32
using TNativeFile = void*; // a HANDLE
inline constexpr TNativeFile NoNativeFile = nullptr;
#else
using TNativeFile = int;
inline constexpr TNativeFile NoNativeFile = -1;
#endif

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
    void Transfer(std::span<std::uint8_t> bytes, const char* shortMessage);

    TNativeFile File = NoNativeFile;
    TFileAccess Access;
    std::int64_t Offset;
};
