#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int TeamCount = 5;
inline constexpr std::size_t RecordSize = 20;
inline constexpr int StatFieldCount = static_cast<int>(RecordSize);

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

// Stats of one team: five members, each HP, Power, Speed, Defence.
using TTeamStatRecord = std::array<std::uint8_t, RecordSize>;
