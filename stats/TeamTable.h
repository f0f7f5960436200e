#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

inline constexpr int TeamCount = 5;

// The teams as the team list offers them, by team index; a team's portrait
// strip is named after its name in lower case.
inline constexpr std::array<std::string_view, TeamCount> TeamNames = {
    "Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma",
};

// Where each team's record starts in the ROM image, by team index. Kept as
// text and converted at each use, like every other number the editor reads.
inline constexpr std::array<std::string_view, TeamCount> TeamOffsets = {
    "$3DB7", "$3DCB", "$3DDF", "$3DF3", "$3E07",
};

// Offset of team `teamIndex` (0..TeamCount-1) in the ROM image.
std::int64_t TeamOffset(int teamIndex);

// A team's record: its members numbered 1..MemberCount left to right, as
// their portraits stand in the strip, one after the other, each with its
// stats in the order below, one byte each.
inline constexpr int MemberCount = 5;
inline constexpr int StatCount = 4;
inline constexpr std::size_t RecordSize = MemberCount * StatCount;
inline constexpr int StatFieldCount = static_cast<int>(RecordSize);

// The stats in record order: as stat files name them (CSV header, JSON keys),
// and as the window's labels and the CLI's tables show them.
inline constexpr std::array<std::string_view, StatCount> StatKeys = {"hp", "power", "speed", "defence"};
inline constexpr std::array<std::string_view, StatCount> StatCaptions = {"HP", "Power", "Speed", "Defence"};

// A stat is its byte's plain unsigned value.
inline constexpr int MaxStatValue = std::numeric_limits<std::uint8_t>::max();

// Byte of member 1..MemberCount's stat 0..StatCount-1 in a team's record.
constexpr std::size_t StatByte(int member, int stat)
{
    return static_cast<std::size_t>((member - 1) * StatCount + stat);
}

using TTeamStatRecord = std::array<std::uint8_t, RecordSize>;
