/*
 * Turns words from the command line into team indexes, numbers, choices and sheet formats,
 * throwing TUsageError for those that do not fit. Names are matched in lower case, and the faults
 * quote the text as given.
 */
#include "cli/CommandValues.h"

#include "cli/BoundedNumber.h"
#include "cli/Command.h"
#include "cli/MessageText.h"

#include <algorithm>
#include <filesystem>

std::string Extension(const std::string& path)
{
    // "a/B.JSON" gives ".JSON", then "json"; an empty extension skips substr(1), which would
    // throw.
    const std::string extension = std::filesystem::path(path).extension().string();
    return LowerCase(extension.empty() ? extension : extension.substr(1));
}

int TeamIndex(const std::string& name)
{
    const int team = FindTeam(name);
    if (team < 0) {
        throw TUsageError("--team: unknown team '" + Shown(name) + "'; the teams are "
            + Listed({TeamNames.begin(), TeamNames.end()}, "or"));
    }
    return team;
}

std::string Choice(const std::string& option, const std::string& value, std::initializer_list<std::string_view> choices)
{
    // Only the value is lowered, so `choices` must be given in lower case.
    const std::string lower = LowerCase(value);
    if (std::ranges::find(choices, lower) != choices.end())
        return lower;
    throw TUsageError(option + ": '" + Shown(value) + "' is not " + Listed({choices.begin(), choices.end()}, "or"));
}

int CommandLineNumber(const std::string& what, const std::string& text, int low, int high)
{
    std::string fault;
    const auto value = BoundedNumber(text, low, high, fault);
    if (!value)
        throw TUsageError(what + ": " + fault);
    return *value;
}

std::vector<int> AllTeams()
{
    std::vector<int> teams(TeamCount);
    for (int t = 0; t < TeamCount; ++t)
        teams[static_cast<std::size_t>(t)] = t;
    return teams;
}

TSheetFormat SheetFormat(const std::optional<std::string>& format, const std::optional<std::string>& file)
{
    // The option outranks the extension: csv with out.json gives CSV. Choice has refused other
    // words, so what is not json is csv.
    if (format)
        return Choice("--format", *format, {"csv", "json"}) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
    return file && Extension(*file) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
}
