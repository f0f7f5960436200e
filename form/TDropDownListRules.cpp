/*
 * Answers each key with the index to show, worked out from the one the caller passes in. Type
 * matches a growing prefix against the items in order, keeping the prefix and the last letter's
 * time between calls; Key keeps nothing.
 */
#include "form/TDropDownListRules.h"

#include <algorithm>
#include <utility>

namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first because std::equal reads prefix.size() characters of text.
    return prefix.size() <= text.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

} // namespace

TDropDownListRules::TDropDownListRules(std::span<const std::string_view> items, TFormClock clock)
    : Items(items.begin(), items.end()), Clock(std::move(clock))
{
}

TDropDownListRules::TOutcome TDropDownListRules::Type(std::string_view letters, int currentIndex)
{
    const auto now = Clock();
    if (!LastLetter || now - *LastLetter >= TypeAheadInterval)
        Prefix.clear();
    // Set before the search, so even an unmatched letter prolongs the prefix's life.
    LastLetter = now;

    std::string candidate = Prefix + std::string(letters);
    const std::optional<int> found = FindPrefix(candidate);
    if (!found)
        return {.Handled = false, .Index = currentIndex, .RunSelect = false};
    Prefix = std::move(candidate);
    return {.Handled = true, .Index = *found, .RunSelect = *found != currentIndex};
}

TDropDownListRules::TOutcome TDropDownListRules::Key(TKey key, int currentIndex) const
{
    // With no items, last would be -1 and std::clamp's bounds reversed, which is undefined.
    if (Items.empty())
        return {.Handled = true, .Index = currentIndex, .RunSelect = false};
    const int last = static_cast<int>(Items.size()) - 1;
    int index = currentIndex;
    switch (key) {
    case TKey::Previous: index = currentIndex - 1; break;
    case TKey::Next: index = currentIndex + 1; break;
    case TKey::First: index = 0; break;
    case TKey::Last: index = last; break;
    }
    // From -1, Previous gives -2, clamped to 0: the first item is selected and RunSelect is true.
    index = std::clamp(index, 0, last);
    return {.Handled = true, .Index = index, .RunSelect = index != currentIndex};
}

std::optional<int> TDropDownListRules::FindPrefix(std::string_view prefix) const
{
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (StartsWithIgnoringCase(Items[i], prefix))
            return static_cast<int>(i);
    }
    return std::nullopt;
}
