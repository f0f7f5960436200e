/*
 * Describes the window as data: its client size, the team names and one row for each control with
 * its kind, parent, place, caption and starting state. The table is built once at start-up, from
 * eleven rows written out and twenty number fields computed in a loop.
 */
#pragma once
// Stand-in for the shared window table until it is merged in.

#include <array>
#include <span>
#include <string_view>

enum class TControlKind { GroupBox, Label, DropDownList, PushButton, SpinEdit, Picture };

// Left and Top count from the parent's corner, so a button at 64 in a group box at 192 sits at 256
// in the window. The views point at string literals, which last as long as the program.
struct TControlSpec {
    std::string_view Name;
    TControlKind Kind;
    std::string_view Parent; // empty: the window
    int Left, Top, Width, Height;
    std::string_view Caption;
    bool Enabled;
};

// The group boxes reach from 8 to 345 across, which leaves a margin of 8 on the right.
inline constexpr int ClientWidth = 353;
inline constexpr int ClientHeight = 298;
inline constexpr std::array<std::string_view, 5> TeamItems = {"Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma"};

// In tab order, children after their parent.
inline const std::array<TControlSpec, 31> ControlTable = [] {
    // The size must match the rows filled in below, 11 and 20: one row more would write past the
    // end, one fewer would leave a blank GroupBox row.
    std::array<TControlSpec, 31> table {};
    std::size_t i = 0;
    table[i++] = {"ActionsGroupBox", TControlKind::GroupBox, "", 8, 192, 337, 97, "Actions", true};
    table[i++] = {"TeamSelectLabel", TControlKind::Label, "ActionsGroupBox", 8, 16, 63, 13, "Team Select:", true};
    table[i++] = {"TeamSelect", TControlKind::DropDownList, "ActionsGroupBox", 8, 32, 321, 21, "", false};
    table[i++] = {"LoadRomButton", TControlKind::PushButton, "ActionsGroupBox", 8, 64, 153, 25, "Load Rom", true};
    table[i++] = {"SaveCurrentButton", TControlKind::PushButton, "ActionsGroupBox", 168, 64, 161, 25, "Save Current", false};
    table[i++] = {"StatsGroupBox", TControlKind::GroupBox, "", 8, 8, 337, 169, "Stats", true};
    table[i++] = {"LabelHP", TControlKind::Label, "StatsGroupBox", 10, 48, 15, 13, "HP", true};
    table[i++] = {"LabelPower", TControlKind::Label, "StatsGroupBox", 10, 80, 30, 13, "Power", true};
    table[i++] = {"LabelSpeed", TControlKind::Label, "StatsGroupBox", 10, 112, 31, 13, "Speed", true};
    table[i++] = {"LabelDefence", TControlKind::Label, "StatsGroupBox", 10, 144, 41, 13, "Defence", true};
    table[i++] = {"TeamAvatarsImage", TControlKind::Picture, "StatsGroupBox", 56, 16, 272, 16, "", true};
    static constexpr std::array<std::string_view, 20> names = {"StatsEdit1", "StatsEdit2", "StatsEdit3", "StatsEdit4",
        "StatsEdit5", "StatsEdit6", "StatsEdit7", "StatsEdit8", "StatsEdit9", "StatsEdit10", "StatsEdit11",
        "StatsEdit12", "StatsEdit13", "StatsEdit14", "StatsEdit15", "StatsEdit16", "StatsEdit17", "StatsEdit18",
        "StatsEdit19", "StatsEdit20"};
    // The fields run down a column of four and then on to the next, so each lands beside its
    // label: n = 6 gives column 1 and row 1, thus left 112 and top 72, in line with "Power".
    for (int n = 1; n <= 20; ++n)
        table[i++] = {names[static_cast<std::size_t>(n - 1)], TControlKind::SpinEdit, "StatsGroupBox",
            56 + 56 * ((n - 1) / 4), 40 + 32 * ((n - 1) % 4), 49, 22, "0", false};
    return table;
}();
