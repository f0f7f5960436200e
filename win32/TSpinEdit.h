#pragma once

#include <windows.h>

#include <string>

// The numeric spin field of a stat: an edit box with its own pair of arrow
// buttons at the right edge. Typing is filtered, pasting is not; the arrows
// step on release and repeat while held; leaving the field brings a whole
// number back into range. The window's text is the edit box's text.
namespace SpinEdit {

inline constexpr wchar_t ClassName[] = L"TSpinEdit";
inline constexpr DWORD ExStyle = WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT;

void Register(HINSTANCE instance);

std::string Text(HWND field);
void SetText(HWND field, const std::string& text);
void SetEnabled(HWND field, bool enabled);
// The arrow pair's width in pixels, the window table's scaled to the screen.
void SetArrowWidth(HWND field, int width);
// The edit box inside, which takes the keyboard focus.
HWND EditBox(HWND field);

} // namespace SpinEdit
