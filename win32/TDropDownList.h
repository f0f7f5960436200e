#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

// The team list: a drop-down list of fixed items, drawn by its window so
// that its rows are exactly the table's height. Closed, it takes letters and
// the arrow keys, Home and End by TDropDownListRules; dropped down, the list
// control's own keyboard holds.
namespace DropDownList {

inline constexpr wchar_t ClassName[] = L"COMBOBOX";
inline constexpr DWORD Style = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;

// Fills `list` with `items`, selects item `selected`, and gives it the
// closed list's keyboard for the rest of its life.
void Attach(HWND list, std::span<const std::string_view> items, int selected);
// Rows of `rowHeight` pixels, and the closed list exactly `closedHeight` high.
void FitHeight(HWND list, int rowHeight, int closedHeight);
// Paints a row, or the selection field, with its text `indent` pixels in.
void DrawItem(const DRAWITEMSTRUCT& item, int indent);
// The selected item's text.
std::string Text(HWND list);

} // namespace DropDownList
