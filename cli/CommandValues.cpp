#include "cli/CommandValues.h"

#include "cli/BoundedNumber.h"
#include "cli/Command.h"
#include "cli/MessageText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::string LowerCase(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Extension(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return LowerCase(extension.empty() ? extension : extension.substr(1));
}

int TeamIndex(const std::string& name)
{
    const int team = FindTeam(name);
    if (team < 0) {
        std::string names;
        for (std::size_t t = 0; t < TeamNames.size(); ++t)
            names += (t == 0 ? "" : t + 1 == TeamNames.size() ? " or " : ", ") + std::string(TeamNames[t]);
        throw TUsageError("--team: unknown team '" + Shown(name) + "'; the teams are " + names);
    }
    return team;
}

std::string Choice(const std::string& option, const std::string& value, std::initializer_list<std::string_view> choices)
{
    const std::string lower = LowerCase(value);
    if (std::ranges::find(choices, lower) != choices.end())
        return lower;
    const std::vector<std::string_view> all(choices);
    std::string list;
    for (std::size_t i = 0; i < all.size(); ++i)
        list += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(all[i]);
    throw TUsageError(option + ": '" + Shown(value) + "' is not " + list);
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
    if (format)
        return Choice("--format", *format, {"csv", "json"}) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
    return file && Extension(*file) == "json" ? TSheetFormat::Json : TSheetFormat::Csv;
}
