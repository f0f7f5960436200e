/*
 * Drives a list whose selection lives in the page: the selected index is asked of the page afresh
 * each time, and only the item texts and the rules are kept here. A key goes to the rules with the
 * current index; their outcome moves the page's selection and tells the caller through runSelect
 * whether the select event is due. Running that event is left to the caller.
 */
#include "web/TDropDownList.h"

#include <emscripten.h>

#include <algorithm>


EM_JS(int, js_team_index, (), {
    return Tarnwick.teamIndex();
});
EM_JS(void, js_show_team, (int index), {
    Tarnwick.showTeam(index);
});
EM_JS(void, js_set_team_list_enabled, (int enabled), {
    Tarnwick.setTeamListEnabled(!!enabled);
});

namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

// Keeps the views and not their characters, so the text behind `items` must outlive the list.
TDropDownList::TDropDownList(std::span<const std::string_view> items)
    : Items(items.begin(), items.end()), Rules(items)
{
}

int TDropDownList::Index() const
{
    return js_team_index();
}

std::string TDropDownList::Text() const
{
    const int index = Index();
    return index >= 0 && index < static_cast<int>(Items.size()) ? std::string(Items[static_cast<std::size_t>(index)])
                                                                : std::string();
}

void TDropDownList::SetEnabled(bool enabled)
{
    js_set_team_list_enabled(enabled);
}

void TDropDownList::Show(int index)
{
    js_show_team(index);
}

bool TDropDownList::Type(const std::string& letters, bool& runSelect)
{
    const TDropDownListRules::TOutcome outcome = Rules.Type(letters, Index());
    if (outcome.Handled)
        return Show(outcome, runSelect);
    const int next = NextBeginningWith(letters);
    if (next < 0) {
        runSelect = false;
        return false;
    }
    // When the only match is the selected item itself, the letter counts as handled but no select
    // event is due.
    return Show({.Handled = true, .Index = next, .RunSelect = next != Index()}, runSelect);
}

bool TDropDownList::Key(TDropDownListRules::TKey key, bool& runSelect)
{
    return Show(Rules.Key(key, Index()), runSelect);
}

bool TDropDownList::Show(const TDropDownListRules::TOutcome& outcome, bool& runSelect)
{
    runSelect = outcome.Handled && outcome.RunSelect;
    if (outcome.Handled && outcome.Index != Index())
        Show(outcome.Index);
    return outcome.Handled;
}

int TDropDownList::NextBeginningWith(const std::string& letter) const
{
    if (letter.size() != 1 || Items.empty())
        return -1;
    const int count = static_cast<int>(Items.size());
    const int from = Index();
    for (int step = 1; step <= count; ++step) {
        // With 5 items and item 3 selected, the steps visit 4, 0, 1, 2 and last 3 itself; with
        // none selected (-1) they start at 0.
        const int index = (std::max(from, -1) + step) % count;
        const std::string_view item = Items[static_cast<std::size_t>(index)];
        if (!item.empty() && FoldCase(item.front()) == FoldCase(letter.front()))
            return index;
    }
    return -1;
}
