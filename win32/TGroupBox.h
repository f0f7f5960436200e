#pragma once

#include <windows.h>

// A group box that is the parent of its controls: it passes their
// notifications on to the window and paints its own background.
namespace GroupBox {

inline constexpr wchar_t ClassName[] = L"BUTTON";
inline constexpr DWORD Style = BS_GROUPBOX;
inline constexpr DWORD ExStyle = WS_EX_CONTROLPARENT;

// Takes over `box`, a BS_GROUPBOX button, for the rest of its life.
void Attach(HWND box);

} // namespace GroupBox
