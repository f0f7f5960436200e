#pragma once

#include <windows.h>

// The push buttons: Enter clicks the focused one as Space does; there is no
// default button.
namespace Button {

inline constexpr wchar_t ClassName[] = L"BUTTON";
inline constexpr DWORD Style = BS_PUSHBUTTON;

// Clicks the button a queued Enter is for; true when it was one.
bool ClickOnEnter(const MSG& message);

} // namespace Button
