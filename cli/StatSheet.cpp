/*
 * Matches team and stat names without regard to case, and reads or writes one team's record by
 * opening a TTeamRecordFile for that single call, so no file stays open between calls.
 */
#include "cli/StatSheet.h"

#include "error/TEditorError.h"
#include "stats/TTeamRecordFile.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

template <std::size_t N>
int FindIgnoringCase(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (SameIgnoringCase(names[i], name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

int FindTeam(std::string_view name)
{
    return FindIgnoringCase(TeamNames, name);
}

int FindStat(std::string_view key)
{
    return FindIgnoringCase(StatKeys, key);
}

TTeamStatRecord ReadTeam(const std::string& path, int team)
{
    return TTeamRecordFile(path, team, TFileAccess::Read).Read();
}

std::optional<TTeamStatRecord> ReadTeamIfPresent(const std::string& path, int team)
{
    try {
        return ReadTeam(path, team);
    } catch (const TEditorError& error) {
        // Only a short read means "no record here". The bare throw passes every other error on as
        // the same exception object.
        if (error.Kind() == TErrorKind::ShortRead)
            return std::nullopt;
        throw;
    }
}

void WriteTeam(const std::string& path, int team, const TTeamStatRecord& record)
{
    TTeamRecordFile(path, team, TFileAccess::Write).Write(record);
}
