#pragma once

#include "stats/TeamTable.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int MemberCount = 5;
inline constexpr int StatCount = 4;

// As the CSV header and the JSON keys name them, and as the window shows them.
inline constexpr std::array<std::string_view, StatCount> StatKeys = {"hp", "power", "speed", "defence"};
inline constexpr std::array<std::string_view, StatCount> StatCaptions = {"HP", "Power", "Speed", "Defence"};

inline constexpr int MaxStatValue = 255;

// All five teams' records, by team index.
using TStatSheet = std::array<TTeamStatRecord, TeamCount>;

// Byte of member 1..5's stat 0..3 in a team's record.
constexpr std::size_t StatByte(int member, int stat)
{
    return static_cast<std::size_t>((member - 1) * StatCount + stat);
}

// The team index of a name in any case, or -1.
int FindTeam(std::string_view name);
// The stat index of a key in any case, or -1.
int FindStat(std::string_view key);

// A team's record through the core's record file. Throws TEditorError.
TTeamStatRecord ReadTeam(const std::string& path, int team);
// Empty when the image ends before the record; other failures throw.
std::optional<TTeamStatRecord> ReadTeamIfPresent(const std::string& path, int team);
void WriteTeam(const std::string& path, int team, const TTeamStatRecord& record);
