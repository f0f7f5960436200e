/*
 * Turns an Enter key press on a focused, enabled push button into a click, before the message is
 * dispatched.
 */
#include "win32/TButton.h"

#include "form/WindowRules.h"

namespace {

bool IsPushButton(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // Group boxes share the button class, so the type bits of the style must match as well.
    return lstrcmpiW(className, L"Button") == 0
        && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON;
}

} // namespace

namespace Button {

bool ClickOnEnter(const MSG& message)
{
    // Bit 30: the key was down already.
    if (message.message != WM_KEYDOWN || !EnterClicksButton(message.wParam == VK_RETURN, message.lParam & (1 << 30))
        || !IsPushButton(message.hwnd) || !IsWindowEnabled(message.hwnd))
        return false;
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
}

} // namespace Button
