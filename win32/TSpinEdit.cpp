#include "TSpinEdit.h"

#include "ControlRules.h"
#include "WideText.h"

#include <commctrl.h>

#include <memory>

namespace {

constexpr UINT_PTR RepeatTimerId = 1;
constexpr UINT_PTR EditSubclassId = 1;

enum class TArrow { None, Up, Down };

struct TSpinField {
    HWND Window = nullptr;
    HWND Edit = nullptr;
    TArrow PressedArrow = TArrow::None;
    TArrowRepeat Repeat;
};

TSpinField* FieldOf(HWND window)
{
    return reinterpret_cast<TSpinField*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int ArrowWidth(HWND window)
{
    return MulDiv(SpinEdit::ButtonWidth, static_cast<int>(GetDpiForWindow(window)), 96);
}

RECT ArrowRect(HWND window, TArrow arrow)
{
    RECT client;
    GetClientRect(window, &client);
    const int upHeight = (client.bottom - client.top) / 2;
    RECT area = client;
    area.left = client.right - ArrowWidth(window);
    if (arrow == TArrow::Up)
        area.bottom = client.top + upHeight;
    else if (arrow == TArrow::Down)
        area.top = client.top + upHeight;
    else {
        area.right = area.left;
        area.left = client.left;
    }
    return area;
}

TArrow ArrowAt(HWND window, POINT point)
{
    for (const TArrow arrow : {TArrow::Up, TArrow::Down}) {
        const RECT area = ArrowRect(window, arrow);
        if (PtInRect(&area, point))
            return arrow;
    }
    return TArrow::None;
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Step(TSpinField& field, int delta)
{
    const std::string stepped = SteppedText(Narrow(WindowText(field.Edit)), delta);
    SetWindowTextW(field.Edit, Widen(stepped).c_str());
    if (GetFocus() == field.Edit)
        SendMessageW(field.Edit, EM_SETSEL, 0, -1);
}

int DeltaOf(TArrow arrow)
{
    return arrow == TArrow::Up ? 1 : -1;
}

void InvalidateArrows(TSpinField& field)
{
    RECT area = ArrowRect(field.Window, TArrow::Up);
    InvalidateRect(field.Window, &area, FALSE);
    area = ArrowRect(field.Window, TArrow::Down);
    InvalidateRect(field.Window, &area, FALSE);
}

void CancelPress(TSpinField& field)
{
    if (field.PressedArrow == TArrow::None)
        return;
    KillTimer(field.Window, RepeatTimerId);
    field.PressedArrow = TArrow::None;
    field.Repeat.Release();
    InvalidateArrows(field);
}

// Runs the repeat schedule: one timer, reset to the interval the schedule asks for next.
void ArmTimer(TSpinField& field)
{
    if (const auto wait = field.Repeat.NextWait())
        SetTimer(field.Window, RepeatTimerId, static_cast<UINT>(wait->count()), nullptr);
    else
        KillTimer(field.Window, RepeatTimerId);
}

wchar_t DecimalSeparator()
{
    wchar_t separator[4] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) < 2)
        return L'.';
    return separator[0];
}

// The edit box: typing filter, Enter refused, Up/Down step, and the leaving rule.
LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto& field = *reinterpret_cast<TSpinField*>(data);
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        // Enter must reach the field, which refuses it, rather than the dialog manager.
        const auto* queued = reinterpret_cast<const MSG*>(lParam);
        if (queued && (queued->message == WM_KEYDOWN || queued->message == WM_CHAR) && queued->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            Step(field, wParam == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case WM_CHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        if (IS_LOW_SURROGATE(unit))
            return 0; // its high half was refused already
        if (!IsAcceptedTypedCharacter(static_cast<char32_t>(unit), static_cast<char32_t>(DecimalSeparator()))) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    }
    case WM_KILLFOCUS: {
        // Another window of the program taking the focus leaves the field; the
        // error box, the file dialog or another program's window does not.
        const auto next = reinterpret_cast<HWND>(wParam);
        if (next && GetAncestor(next, GA_ROOT) == GetAncestor(edit, GA_ROOT)) {
            if (const auto corrected = TextAfterLeaving(Narrow(WindowText(edit))))
                SetWindowTextW(edit, Widen(*corrected).c_str());
        }
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, EditProc, EditSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void Paint(TSpinField& field)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(field.Window, &paint);
    const bool enabled = IsWindowEnabled(field.Window);
    for (const TArrow arrow : {TArrow::Up, TArrow::Down}) {
        RECT area = ArrowRect(field.Window, arrow);
        UINT state = arrow == TArrow::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
        if (field.PressedArrow == arrow && field.Repeat.PointerOnArrow())
            state |= DFCS_PUSHED;
        if (!enabled)
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &area, DFC_SCROLL, state);
    }
    EndPaint(field.Window, &paint);
}

LRESULT CALLBACK FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TSpinField* field = FieldOf(window);
    switch (message) {
    case WM_NCCREATE: {
        auto owned = std::make_unique<TSpinField>();
        owned->Window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
        break;
    }
    case WM_CREATE: {
        const auto& create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const RECT area = ArrowRect(window, TArrow::None);
        field->Edit = CreateWindowExW(0, L"EDIT", create.lpszName,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (create.style & WS_DISABLED),
            area.left, area.top, area.right - area.left, area.bottom - area.top,
            window, nullptr, create.hInstance, nullptr);
        if (!field->Edit)
            return -1;
        SetWindowSubclass(field->Edit, EditProc, EditSubclassId, reinterpret_cast<DWORD_PTR>(field));
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete field;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZE:
        if (field && field->Edit) {
            const RECT area = ArrowRect(window, TArrow::None);
            MoveWindow(field->Edit, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        if (field && field->Edit)
            SendMessageW(field->Edit, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_SETTEXT:
        if (field && field->Edit)
            return SendMessageW(field->Edit, WM_SETTEXT, wParam, lParam);
        break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (field && field->Edit)
            return SendMessageW(field->Edit, message, wParam, lParam);
        break;
    case WM_ENABLE:
        if (field && field->Edit)
            EnableWindow(field->Edit, static_cast<BOOL>(wParam));
        if (field && !wParam)
            CancelPress(*field);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        if (field && field->Edit)
            SetFocus(field->Edit);
        return 0;
    case WM_PAINT:
        Paint(*field);
        return 0;
    case WM_LBUTTONDOWN: {
        const POINT point {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const TArrow arrow = ArrowAt(window, point);
        if (arrow == TArrow::None || field->PressedArrow != TArrow::None)
            return 0;
        // Into the field first, so that a field left by this click is corrected.
        if (GetFocus() != field->Edit)
            SetFocus(field->Edit);
        SendMessageW(field->Edit, EM_SETSEL, 0, -1);
        field->PressedArrow = arrow;
        field->Repeat.Press(TArrowRepeat::Clock::now());
        SetCapture(window);
        ArmTimer(*field);
        InvalidateArrows(*field);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (field->PressedArrow != TArrow::None) {
            const POINT point {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const RECT area = ArrowRect(window, field->PressedArrow);
            const bool onArrow = PtInRect(&area, point);
            if (onArrow != field->Repeat.PointerOnArrow()) {
                field->Repeat.SetPointerOnArrow(onArrow);
                InvalidateArrows(*field);
            }
        }
        return 0;
    case WM_TIMER:
        if (wParam == RepeatTimerId && field->PressedArrow != TArrow::None) {
            const int steps = field->Repeat.Tick(TArrowRepeat::Clock::now());
            for (int i = 0; i < steps; ++i)
                Step(*field, DeltaOf(field->PressedArrow));
            ArmTimer(*field);
        }
        return 0;
    case WM_LBUTTONUP:
        if (field->PressedArrow != TArrow::None) {
            const POINT point {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const RECT area = ArrowRect(window, field->PressedArrow);
            const bool overArrow = PtInRect(&area, point);
            const int delta = DeltaOf(field->PressedArrow);
            CancelPress(*field);
            ReleaseCapture();
            if (overArrow)
                Step(*field, delta);
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        if (field)
            CancelPress(*field);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

namespace SpinEdit {

void Register(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = FieldProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
}

std::string Text(HWND field)
{
    return Narrow(WindowText(field));
}

void SetText(HWND field, const std::string& text)
{
    SetWindowTextW(field, Widen(text).c_str());
}

void SetEnabled(HWND field, bool enabled)
{
    EnableWindow(field, enabled);
}

HWND EditBox(HWND field)
{
    const TSpinField* data = FieldOf(field);
    return data ? data->Edit : nullptr;
}

} // namespace SpinEdit
