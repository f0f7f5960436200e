#pragma once

#include "form/TDropDownListRules.h"

#include <string>

// The team list on the page, a <select>: the keys it takes from the browser
// go through TDropDownListRules; a pick with the mouse is the browser's.
class TDropDownList {
public:
    TDropDownList(std::string id, std::span<const std::string_view> items);

    int Index() const;
    std::string Text() const;
    void SetEnabled(bool enabled);

    // A key on the closed list: true when the list took it; `runSelect` says
    // whether the selection changed and its event is due.
    bool Type(const std::string& letters, bool& runSelect);
    bool Key(TDropDownListRules::TKey key, bool& runSelect);

private:
    bool Show(const TDropDownListRules::TOutcome& outcome, bool& runSelect);

    std::string Id;
    TDropDownListRules Rules;
};
