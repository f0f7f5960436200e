#pragma once

// The main window described once, as data: every front end builds its window
// by walking these tables, and the layout tests check the built window
// against them. Geometry is in pixels of a 96 dpi screen; a front end on
// another screen scales it with the font's text height.

#include "stats/TeamTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

enum class TControlKind { GroupBox, Label, DropDownList, PushButton, Picture, SpinField };

// Left, top from the parent's top-left corner (a group box's outer corner,
// its caption line included), then width and height.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend constexpr bool operator==(const TBounds&, const TBounds&) = default;
};

struct TControlLayout {
    std::string_view Name{};
    TControlKind Kind = TControlKind::Label;
    // Empty: the window's client area; otherwise a group box's name.
    std::string_view Parent{};
    TBounds Bounds{};
    // A group box's, label's or button's caption; a spin field's first text.
    std::string_view Caption{};
    // A drop-down list's items and the one selected at start.
    std::span<const std::string_view> Items{};
    int SelectedItem = -1;
    bool Enabled = true;
    // Position among the parent's children in tab order; -1 takes no focus.
    int TabOrder = -1;
    // A picture leaves out the colour of its bottom-left pixel.
    bool Transparent = false;
};

struct TWindowLayout {
    std::string_view Name;
    // Also the application's title: the taskbar entry and the error box's caption.
    std::string_view Caption;
    int ClientWidth;
    int ClientHeight;
    std::string_view FontName;
    // Negative: the character height without internal leading, as Windows
    // fonts are asked for; 8 point at 96 dpi.
    int FontHeight;
    // The screen the geometry is given for.
    int DesignDpi;
};

inline constexpr TWindowLayout MainFormWindow = {
    .Name = "MainForm",
    .Caption = "Tarnwick Editor",
    .ClientWidth = 353,
    .ClientHeight = 298,
    .FontName = "MS Sans Serif",
    .FontHeight = -11,
    .DesignDpi = 96,
};

// Every stat field's range and arrow pair.
struct TSpinFieldLayout {
    int MinValue;
    int MaxValue;
    int Increment;
    // The up/down arrow pair at the field's right edge, up above down.
    int ArrowWidth;
};

inline constexpr TSpinFieldLayout SpinField = {.MinValue = 0, .MaxValue = 255, .Increment = 1, .ArrowWidth = 15};

// Height of one row in the team list's drop-down.
inline constexpr int ListItemHeight = 13;

// The file-open dialog, not drawn in the window: one filter entry.
struct TOpenDialogLayout {
    std::string_view Name;
    std::string_view FilterName;
    std::string_view FilterPattern;
};

inline constexpr TOpenDialogLayout OpenRomDialog = {
    .Name = "OpenRom", .FilterName = "GB Rom (*.gb)", .FilterPattern = "*.gb"};

namespace MainFormLayoutDetail {

inline constexpr std::string_view FieldPrefix = "StatsEdit";

struct TFieldNames {
    std::array<std::array<char, FieldPrefix.size() + 2>, StatFieldCount> Text{};
    std::array<std::size_t, StatFieldCount> Length{};
};

constexpr TFieldNames MakeFieldNames()
{
    TFieldNames names;
    for (int number = 1; number <= StatFieldCount; ++number) {
        auto& text = names.Text[static_cast<std::size_t>(number - 1)];
        std::size_t length = std::copy(FieldPrefix.begin(), FieldPrefix.end(), text.begin()) - text.begin();
        if (number >= 10)
            text[length++] = static_cast<char>('0' + number / 10);
        text[length++] = static_cast<char>('0' + number % 10);
        names.Length[static_cast<std::size_t>(number - 1)] = length;
    }
    return names;
}

inline constexpr TFieldNames FieldNames = MakeFieldNames();

} // namespace MainFormLayoutDetail

// "StatsEdit" followed by `number` (1..StatFieldCount) in decimal.
constexpr std::string_view StatFieldName(int number)
{
    const auto index = static_cast<std::size_t>(number - 1);
    return {MainFormLayoutDetail::FieldNames.Text[index].data(), MainFormLayoutDetail::FieldNames.Length[index]};
}

inline constexpr int StatFieldRows = StatCount;

// Field n stands in column (n-1) div 4 (team member (n-1) div 4 + 1) and row
// (n-1) mod 4 (the stat: HP, Power, Speed, Defence), so tab order runs down
// each column before moving right.
constexpr TControlLayout StatFieldLayout(int number)
{
    const int column = (number - 1) / StatFieldRows;
    const int row = (number - 1) % StatFieldRows;
    return {
        .Name = StatFieldName(number),
        .Kind = TControlKind::SpinField,
        .Parent = "StatsGroupBox",
        .Bounds = {56 + 56 * column, 40 + 32 * row, 49, 22},
        .Caption = "0",
        .Enabled = false,
        .TabOrder = number - 1,
    };
}

namespace MainFormLayoutDetail {

inline constexpr std::array FixedControls = {
    TControlLayout{.Name = "ActionsGroupBox", .Kind = TControlKind::GroupBox,
                 .Bounds = {8, 192, 337, 97}, .Caption = "Actions", .TabOrder = 0},
    TControlLayout{.Name = "TeamSelectLabel", .Kind = TControlKind::Label, .Parent = "ActionsGroupBox",
                 .Bounds = {8, 16, 63, 13}, .Caption = "Team Select:"},
    TControlLayout{.Name = "TeamSelect", .Kind = TControlKind::DropDownList, .Parent = "ActionsGroupBox",
                 .Bounds = {8, 32, 321, 21}, .Items = TeamNames, .SelectedItem = 0, .Enabled = false,
                 .TabOrder = 0},
    TControlLayout{.Name = "LoadRomButton", .Kind = TControlKind::PushButton, .Parent = "ActionsGroupBox",
                 .Bounds = {8, 64, 153, 25}, .Caption = "Load Rom", .TabOrder = 1},
    TControlLayout{.Name = "SaveCurrentButton", .Kind = TControlKind::PushButton, .Parent = "ActionsGroupBox",
                 .Bounds = {168, 64, 161, 25}, .Caption = "Save Current", .Enabled = false, .TabOrder = 2},
    TControlLayout{.Name = "StatsGroupBox", .Kind = TControlKind::GroupBox,
                 .Bounds = {8, 8, 337, 169}, .Caption = "Stats", .TabOrder = 1},
    TControlLayout{.Name = "LabelHP", .Kind = TControlKind::Label, .Parent = "StatsGroupBox",
                 .Bounds = {10, 48, 15, 13}, .Caption = StatCaptions[0]},
    TControlLayout{.Name = "LabelPower", .Kind = TControlKind::Label, .Parent = "StatsGroupBox",
                 .Bounds = {10, 80, 30, 13}, .Caption = StatCaptions[1]},
    TControlLayout{.Name = "LabelSpeed", .Kind = TControlKind::Label, .Parent = "StatsGroupBox",
                 .Bounds = {10, 112, 31, 13}, .Caption = StatCaptions[2]},
    TControlLayout{.Name = "LabelDefence", .Kind = TControlKind::Label, .Parent = "StatsGroupBox",
                 .Bounds = {10, 144, 41, 13}, .Caption = StatCaptions[3]},
    // Shows the built-in portrait strip until a team's strip is loaded.
    TControlLayout{.Name = "TeamAvatarsImage", .Kind = TControlKind::Picture, .Parent = "StatsGroupBox",
                 .Bounds = {56, 16, 272, 16}, .Transparent = true},
};

constexpr std::array<TControlLayout, FixedControls.size() + StatFieldCount> MakeControls()
{
    std::array<TControlLayout, FixedControls.size() + StatFieldCount> controls{};
    std::copy(FixedControls.begin(), FixedControls.end(), controls.begin());
    for (int number = 1; number <= StatFieldCount; ++number)
        controls[FixedControls.size() + static_cast<std::size_t>(number - 1)] = StatFieldLayout(number);
    return controls;
}

} // namespace MainFormLayoutDetail

// Every control of the main window, each group box before its children, the
// stat fields last in number order. Parents come before their children, so a
// front end can create them in this order.
inline constexpr auto MainFormControls = MainFormLayoutDetail::MakeControls();

// The control called `name`, or nullptr.
constexpr const TControlLayout* FindControl(std::string_view name)
{
    for (const TControlLayout& control : MainFormControls) {
        if (control.Name == name)
            return &control;
    }
    return nullptr;
}

namespace MainFormLayoutDetail {

constexpr bool TakesFocus(const TControlLayout& control)
{
    return control.TabOrder >= 0 && control.Kind != TControlKind::GroupBox;
}

// Tab orders from the window down to the control, outermost first.
constexpr std::array<int, 4> TabPath(const TControlLayout& control)
{
    // Parents are walked by name and reference: GCC's null-pointer sanitizer
    // makes a pointer walk here no constant expression.
    std::array<int, 4> reversed{};
    std::size_t depth = 0;
    reversed[depth++] = control.TabOrder;
    for (std::string_view parent = control.Parent; !parent.empty();) {
        const TControlLayout& above = *FindControl(parent);
        reversed[depth++] = above.TabOrder;
        parent = above.Parent;
    }
    std::array<int, 4> path{-1, -1, -1, -1};
    for (std::size_t i = 0; i < depth; ++i)
        path[i] = reversed[depth - 1 - i];
    return path;
}

constexpr std::size_t FocusableCount()
{
    return static_cast<std::size_t>(std::count_if(MainFormControls.begin(), MainFormControls.end(), TakesFocus));
}

constexpr std::array<const TControlLayout*, FocusableCount()> MakeTabSequence()
{
    std::array<const TControlLayout*, FocusableCount()> sequence{};
    std::size_t count = 0;
    for (const TControlLayout& control : MainFormControls) {
        if (TakesFocus(control))
            sequence[count++] = &control;
    }
    std::sort(sequence.begin(), sequence.end(),
              [](const TControlLayout* a, const TControlLayout* b) { return TabPath(*a) < TabPath(*b); });
    return sequence;
}

// An insertion sort, as std::stable_sort is no constant expression: controls
// of one tab path keep the table's order, so parents stay before children.
constexpr std::array<const TControlLayout*, MainFormControls.size()> MakeCreationOrder()
{
    std::array<const TControlLayout*, MainFormControls.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TControlLayout* control = &MainFormControls[i];
        std::size_t at = i;
        for (; at > 0 && TabPath(*control) < TabPath(*order[at - 1]); --at)
            order[at] = order[at - 1];
        order[at] = control;
    }
    return order;
}

} // namespace MainFormLayoutDetail

// The controls that take the focus, in the order Tab visits them: the team
// list, "Load Rom", "Save Current", then StatsEdit1 to StatsEdit20.
inline constexpr auto MainFormTabSequence = MainFormLayoutDetail::MakeTabSequence();

// Every control in the order a front end makes them: parents before their
// children, siblings in tab order, which is the order the Windows dialog
// manager visits them in.
inline constexpr auto MainFormCreationOrder = MainFormLayoutDetail::MakeCreationOrder();
