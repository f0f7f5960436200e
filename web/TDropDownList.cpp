/*
 * Keeps no index of its own: the selection is read from the page at each use, so a pick the
 * browser made with the mouse is where the next key starts from. Keys pass through Rules, and Show
 * applies the outcome to the page.
 */
#include "web/TDropDownList.h"

#include "web/Dom.h"

#include <utility>

TDropDownList::TDropDownList(std::string id, std::span<const std::string_view> items)
    : Id(std::move(id)), Rules(items)
{
}

int TDropDownList::Index() const
{
    return Dom::SelectedIndex(Id);
}

std::string TDropDownList::Text() const
{
    return Dom::SelectedText(Id);
}

void TDropDownList::SetEnabled(bool enabled)
{
    Dom::SetDisabled(Id, !enabled);
}

bool TDropDownList::Type(const std::string& letters, bool& runSelect)
{
    return Show(Rules.Type(letters, Index()), runSelect);
}

bool TDropDownList::Key(TDropDownListRules::TKey key, bool& runSelect)
{
    return Show(Rules.Key(key, Index()), runSelect);
}

bool TDropDownList::Show(const TDropDownListRules::TOutcome& outcome, bool& runSelect)
{
    // Written on both paths, so a key the list did not take leaves no stale true in the caller's
    // flag.
    runSelect = outcome.Handled && outcome.RunSelect;
    if (outcome.Handled && outcome.Index != Index())
        Dom::SetSelectedIndex(Id, outcome.Index);
    return outcome.Handled;
}
