#pragma once

#include <windows.h>

// A label: one line of text, no mnemonics.
namespace Label {

inline constexpr wchar_t ClassName[] = L"STATIC";
inline constexpr DWORD Style = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// Places `label` at `area`, grown to the right and down where its caption
// needs more room in `font`.
void Fit(HWND label, HFONT font, RECT area);

} // namespace Label
