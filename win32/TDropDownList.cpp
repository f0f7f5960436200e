#include "win32/TDropDownList.h"

#include "form/TDropDownListRules.h"
#include "form/WindowRules.h"
#include "platform/WindowsText.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

namespace {

constexpr UINT_PTR TeamSelectSubclassId = 2;
// What Wine's list adds to the selection field's height for its closed
// height: the first guess, so that one change of height is enough there; a
// system that adds otherwise is corrected by the loop.
constexpr int ClosedFrame = 6;

// Shows the rules' outcome for a key on the list; a changed selection is
// announced as the list itself announces one.
bool Apply(HWND list, const TDropDownListRules::TOutcome& outcome)
{
    if (!outcome.Handled)
        return false;
    if (outcome.Index != static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)))
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(outcome.Index), 0);
    if (outcome.RunSelect)
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(list));
    return true;
}

constexpr TListKeyCodes WindowsListKeys {
    .Left = VK_LEFT, .Up = VK_UP, .Right = VK_RIGHT, .Down = VK_DOWN, .Home = VK_HOME, .End = VK_END};

std::optional<TDropDownListRules::TKey> ListKey(WPARAM key)
{
    return ::ListKey(static_cast<int>(key), WindowsListKeys);
}

// A letter that begins no item's name goes on to the list control, and so
// does every key while the list is dropped down.
LRESULT CALLBACK TeamSelectProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto& rules = *reinterpret_cast<TDropDownListRules*>(data);
    // Asked for keys only: every other message, painting's among them, would
    // pay for the question too.
    const auto dropped = [list] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    switch (message) {
    case WM_KEYDOWN:
        if (const auto key = ListKey(wParam); key && !dropped() && GetKeyState(VK_MENU) >= 0
            && Apply(list, rules.Key(*key, static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)))))
            return 0;
        break;
    case WM_CHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        if (unit < 0x20 || unit == 0x7F || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || dropped())
            break;
        const std::string letters = Utf8FromUtf16(std::wstring_view(&unit, 1));
        if (Apply(list, rules.Type(letters, static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)))))
            return 0;
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(list, TeamSelectProc, TeamSelectSubclassId);
        delete &rules;
        break;
    default:
        break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

} // namespace

namespace DropDownList {

void Attach(HWND list, std::span<const std::string_view> items, int selected)
{
    for (const std::string_view item : items)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16ShownFromUtf8(item).c_str()));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetWindowSubclass(list, TeamSelectProc, TeamSelectSubclassId,
        reinterpret_cast<DWORD_PTR>(new TDropDownListRules(items)));
}

void FitHeight(HWND list, int rowHeight, int closedHeight)
{
    // Each change of height moves the list's own windows about, which Wine
    // takes tens of milliseconds for: change only what differs. The rows
    // have the right height from WM_MEASUREITEM when the list is made.
    if (SendMessageW(list, CB_GETITEMHEIGHT, 0, 0) != rowHeight)
        SendMessageW(list, CB_SETITEMHEIGHT, 0, rowHeight);
    // The selection field sets the closed height: make it the table's,
    // correcting by what it gives, since systems differ in what they add.
    RECT closed;
    GetWindowRect(list, &closed);
    if (closed.bottom - closed.top == closedHeight)
        return;
    int field = closedHeight - ClosedFrame;
    for (int attempt = 0; attempt < 4; ++attempt) {
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        GetWindowRect(list, &closed);
        const int error = closedHeight - (closed.bottom - closed.top);
        if (error == 0)
            break;
        field += error;
    }
}

void DrawItem(const DRAWITEMSTRUCT& item, int indent)
{
    const bool selected = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    const int background = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(background));
    if (item.itemID != static_cast<UINT>(-1)) {
        const auto length = static_cast<int>(SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0));
        std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
        SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max(length, 0)));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT area = item.rcItem;
        area.left += indent;
        DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT))
        DrawFocusRect(item.hDC, &item.rcItem);
}

std::string Text(HWND list)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(list)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(list, text.data(), static_cast<int>(text.size()))));
    return Utf8FromUtf16(text);
}

} // namespace DropDownList
