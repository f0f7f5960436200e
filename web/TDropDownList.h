#pragma once

#include "form/TDropDownListRules.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The team list on the page (the team functions of page.js): a combobox of
// the page's own over a list box that drops down below it. The keys it takes
// go through TDropDownListRules, open and closed alike; a letter the rules
// leave to the list goes to the list's own search, as in the desktop's list
// control.
class TDropDownList {
public:
    explicit TDropDownList(std::span<const std::string_view> items);

    int Index() const;
    std::string Text() const;
    void SetEnabled(bool enabled);
    void Show(int index);

    // A key on the list: true when the list took it; `runSelect` says
    // whether the selection changed and its event is due.
    bool Type(const std::string& letters, bool& runSelect);
    bool Key(TDropDownListRules::TKey key, bool& runSelect);

private:
    bool Show(const TDropDownListRules::TOutcome& outcome, bool& runSelect);
    // The next item after the selected one that begins with `letter`, round
    // past the end, ignoring ASCII case; -1 when none does.
    int NextBeginningWith(const std::string& letter) const;

    std::vector<std::string_view> Items;
    TDropDownListRules Rules;
};
