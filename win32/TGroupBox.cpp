/*
 * Subclasses a group box so that controls placed inside it work as if they were the window's own.
 */
#include "win32/TGroupBox.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR GroupBoxSubclassId = 1;

LRESULT CALLBACK GroupBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // The parent's answer must be returned as well: for the colour messages it is the brush to
        // paint with.
        return SendMessageW(GetParent(box), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(box, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        // Nonzero tells Windows that the background is done.
        return 1;
    }
    case WM_NCDESTROY:
        // The subclass comes off with the window's last message, which still goes on to the
        // button's own procedure.
        RemoveWindowSubclass(box, GroupBoxProc, GroupBoxSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

} // namespace

namespace GroupBox {

void Attach(HWND box)
{
    SetWindowSubclass(box, GroupBoxProc, GroupBoxSubclassId, 0);
}

} // namespace GroupBox
