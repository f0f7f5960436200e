#pragma once

#include "stats/TeamTable.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// All five teams' records, by team index.
using TStatSheet = std::array<TTeamStatRecord, TeamCount>;

// ASCII letters in lower case, as names are matched.
std::string LowerCase(std::string_view text);

// The team index of a name in any case, or -1.
int FindTeam(std::string_view name);
// The stat index of a key in any case, or -1.
int FindStat(std::string_view key);

// A team's record through the core's record file. Throws TEditorError.
TTeamStatRecord ReadTeam(const std::string& path, int team);
// Empty when the image ends before the record; other failures throw.
std::optional<TTeamStatRecord> ReadTeamIfPresent(const std::string& path, int team);
void WriteTeam(const std::string& path, int team, const TTeamStatRecord& record);
