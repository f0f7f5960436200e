#pragma once

#include "form/TFormClock.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The keyboard on a closed drop-down list of fixed items: type-ahead by
// prefix and the arrow keys. The front end keeps the selected index, asks
// these rules what a key does, shows the index it gets back and runs the
// list's selection event (TeamSelectSelect) when told to.
class TDropDownListRules {
public:
    // Letters typed closer together than this extend the typed prefix.
    static constexpr std::chrono::milliseconds TypeAheadInterval{500};

    struct TOutcome {
        // False: the key is the control's own business (ordinary handling).
        bool Handled = false;
        // The item to show selected.
        int Index = -1;
        // The selection changed: run the selection event after showing it.
        bool RunSelect = false;
    };

    enum class TKey { Previous, Next, First, Last };

    explicit TDropDownListRules(std::span<const std::string_view> items, TFormClock clock = SteadyFormClock());

    // Printable text typed while the list has the focus (UTF-8, no Ctrl or
    // Alt held): selects the first item that begins with the letters typed
    // so far, ignoring ASCII case. The prefix starts afresh after a pause of
    // TypeAheadInterval or more. A letter that begins no item is not handled
    // and leaves the prefix as it was.
    TOutcome Type(std::string_view letters, int currentIndex);

    // Left/Up give Previous, Right/Down Next, Home First, End Last; clamped
    // at the ends, where nothing changes and nothing runs.
    TOutcome Key(TKey key, int currentIndex) const;

private:
    std::optional<int> FindPrefix(std::string_view prefix) const;

    std::vector<std::string> Items;
    TFormClock Clock;
    std::string Prefix;
    std::optional<std::chrono::steady_clock::time_point> LastLetter;
};
