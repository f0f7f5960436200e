/*
 * Implements a window class that hosts a child edit box and draws a pair of arrow buttons beside
 * it. FieldProc serves the outer window: it forwards text, font and focus messages to the edit box
 * and turns mouse and timer messages into steps of the number. EditProc, subclassed onto the edit
 * box, filters characters, steps on the Up and Down keys and corrects the text on leaving. Both
 * share one TSpinField, created at WM_NCCREATE, held in the window's user data and deleted at
 * WM_NCDESTROY. Register must run before a window of the class is created.
 */
#include "win32/TSpinEdit.h"

#include "form/TMainFormLayout.h"
#include "form/TSpinArrowPress.h"
#include "form/TSpinFieldRules.h"
#include "form/WindowRules.h"
#include "platform/WindowsText.h"
#include "win32/TAccessibleObject.h"

#include <commctrl.h>
#include <imm.h>

#include <memory>
#include <optional>

namespace {

constexpr UINT_PTR RepeatTimerId = 1;
constexpr UINT_PTR EditSubclassId = 1;

using TArrow = TSpinArrowPress::TArrow;

struct TSpinField {
    HWND Window = nullptr;
    HWND Edit = nullptr;
    TSpinArrowPress Press;
    // The first half of a surrogate pair, waiting for the WM_CHAR that brings the second; 0 when
    // none waits.
    wchar_t HighSurrogate = 0;
    // Scaled with the window that holds the field.
    int ArrowWidth = SpinField.ArrowWidth;
};

// Null before WM_NCCREATE has stored the state and again once WM_NCDESTROY has cleared it.
TSpinField* FieldOf(HWND window)
{
    return reinterpret_cast<TSpinField*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int ArrowWidth(HWND window)
{
    const TSpinField* field = FieldOf(window);
    return field ? field->ArrowWidth : SpinField.ArrowWidth;
}

// The client area lies inside the field's frame.
TBounds Inner(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return {client.left, client.top, client.right - client.left, client.bottom - client.top};
}

// TArrow::None yields the area left for the edit box. Widths become edges: Left 80 and Width 16
// give a right edge of 96.
RECT ArrowRect(HWND window, TArrow arrow)
{
    const TBounds area = ArrowArea(Inner(window), ArrowWidth(window), arrow);
    return {area.Left, area.Top, area.Left + area.Width, area.Top + area.Height};
}

TArrow ArrowAt(HWND window, POINT point)
{
    // The leading :: names the global function that works on bounds; this one only supplies the
    // window's geometry.
    return ::ArrowAt(Inner(window), ArrowWidth(window), {point.x, point.y});
}

std::wstring WindowText(HWND window)
{
    // One unit more than the length leaves room for the terminator, and the count actually copied
    // then trims it: "12" takes a buffer of 3 and is cut back to 2.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Reads the edit box's text, lets the rules compute the next one and writes it back. A delta of 0
// returns early, so the text is not rewritten and no change is announced.
void Step(TSpinField& field, int delta)
{
    if (delta == 0)
        return;
    const std::string stepped = TSpinFieldRules::SteppedText(Utf8FromUtf16(WindowText(field.Edit)), delta);
    SetWindowTextW(field.Edit, Utf16ShownFromUtf8(stepped).c_str());
    // Selects the whole number again, so that the next typed character replaces it; without the
    // focus the selection is left alone.
    if (GetFocus() == field.Edit)
        SendMessageW(field.Edit, EM_SETSEL, 0, -1);
}

void InvalidateArrows(TSpinField& field)
{
    RECT area = ArrowRect(field.Window, TArrow::Up);
    InvalidateRect(field.Window, &area, FALSE);
    area = ArrowRect(field.Window, TArrow::Down);
    InvalidateRect(field.Window, &area, FALSE);
}

// Ends a press without a step. Does nothing when no arrow is pressed, so it may be called on every
// loss of capture.
void CancelPress(TSpinField& field)
{
    if (field.Press.Pressed() == TArrow::None)
        return;
    KillTimer(field.Window, RepeatTimerId);
    field.Press.Cancel();
    InvalidateArrows(field);
}

// One timer, set each time to when the press's schedule is due next.
void ArmTimer(TSpinField& field)
{
    // Setting a timer under the same id replaces the old one. A Windows timer is periodic, so with
    // nothing due it must be killed or it would go on at the last interval.
    if (const auto wait = field.Press.NextTimer())
        SetTimer(field.Window, RepeatTimerId, static_cast<UINT>(wait->count()), nullptr);
    else
        KillTimer(field.Window, RepeatTimerId);
}

// The user's decimal separator, as the system spells it (up to three characters).
std::u32string DecimalSeparator()
{
    wchar_t separator[4] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4);
    std::u32string result;
    // The returned length counts the terminator: "," gives 2 and the loop runs once. A failure
    // gives 0 and an empty result.
    for (int i = 0; i + 1 < length; ++i)
        result += static_cast<char32_t>(separator[i]);
    return result;
}

// Every result bit of a composition message, cleared together so that no part of a refused commit
// gets through.
constexpr LPARAM ResultFlags = GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE;

// The text the input method has just committed, as code points.
std::u32string CommittedText(HWND edit)
{
    std::u32string committed;
    const HIMC context = ImmGetContext(edit);
    if (!context)
        return committed;
    // The first call only asks for the size, in bytes and not characters: 6 bytes make 3 units.
    // Error codes are negative and count as no text.
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    std::wstring text(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
    if (!text.empty())
        ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
    ImmReleaseContext(edit, context);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            // Joins a pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. A half without its partner is passed on below as its own value.
            committed += static_cast<char32_t>(0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10)
                + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            committed += static_cast<char32_t>(text[i]);
        }
    }
    return committed;
}

// A typed character as a code point, from one UTF-16 unit or a surrogate pair.
std::u32string TypedText(TSpinField& field, wchar_t unit)
{
    // Only stored here; the empty result tells EditChar to wait. A second high half replaces the
    // first.
    if (IS_HIGH_SURROGATE(unit)) {
        field.HighSurrogate = unit;
        return {};
    }
    if (IS_LOW_SURROGATE(unit) && field.HighSurrogate) {
        const char32_t point = 0x10000 + ((static_cast<char32_t>(field.HighSurrogate) - 0xD800) << 10)
            + (static_cast<char32_t>(unit) - 0xDC00);
        field.HighSurrogate = 0;
        return std::u32string(1, point);
    }
    // Any other unit drops a waiting half, which could otherwise pair with an unrelated low half
    // later.
    field.HighSurrogate = 0;
    return std::u32string(1, static_cast<char32_t>(unit));
}

LRESULT EditGetDlgCode(HWND edit, WPARAM wParam, LPARAM lParam)
{
    LRESULT code = DefSubclassProc(edit, WM_GETDLGCODE, wParam, lParam);
    // Enter must reach the field, which refuses it, rather than the dialog manager.
    const auto* queued = reinterpret_cast<const MSG*>(lParam);
    // The parameter is null when no particular message is being asked about. VK_RETURN equals the
    // carriage return character, 13, so one comparison serves both messages. Other keys, such as
    // Tab, keep the edit box's own answer.
    if (queued && (queued->message == WM_KEYDOWN || queued->message == WM_CHAR) && queued->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

// False for a refused character, which goes no further.
bool EditChar(TSpinField& field, WPARAM wParam)
{
    const std::u32string typed = TypedText(field, static_cast<wchar_t>(wParam));
    if (typed.empty())
        return false; // the first half of a pair: judged with the second
    // The separator is fetched for each character rather than cached.
    if (!TSpinFieldRules::AcceptsTyping(typed, DecimalSeparator())) {
        MessageBeep(MB_OK);
        return false;
    }
    return true;
}

LRESULT EditImeComposition(HWND edit, WPARAM wParam, LPARAM lParam)
{
    // Judged whole: a refused commit goes nowhere, while the text still
    // being composed is shown on.
    if (!TSpinFieldRules::AcceptsCommit(CommittedText(edit), DecimalSeparator())) {
        MessageBeep(MB_OK);
        // With the result bits gone, whatever remains still describes the open composition: 0x808
        // (result and composition string) becomes 0x8 and is passed on. If nothing remains, the
        // message is dropped.
        lParam &= ~ResultFlags;
        return lParam ? DefSubclassProc(edit, WM_IME_COMPOSITION, wParam, lParam) : 0;
    }
    // Taken, it arrives as characters through the system's default
    // handling, so the typing filter sees it; the edit box would insert it whole.
    return DefWindowProcW(edit, WM_IME_COMPOSITION, wParam, lParam);
}

LRESULT EditImeChar(HWND edit, WPARAM wParam, LPARAM lParam)
{
    // A committed character on its own: no control character either.
    const auto unit = static_cast<wchar_t>(wParam);
    // Half of a pair cannot be judged alone, so it skips this check; EditChar joins the halves and
    // judges them together.
    if (!IS_HIGH_SURROGATE(unit) && !IS_LOW_SURROGATE(unit)
        && !TSpinFieldRules::AcceptsCommit(std::u32string(1, static_cast<char32_t>(unit)), DecimalSeparator())) {
        MessageBeep(MB_OK);
        return 0;
    }
    // Sent rather than posted, so the character passes through EditProc's typing filter at once
    // and in order.
    return SendMessageW(edit, WM_CHAR, wParam, lParam);
}

void EditKillFocus(HWND edit, HWND next)
{
    // The error box, the file dialog and other programs' windows have roots of their own.
    const bool sameWindow = next && GetAncestor(next, GA_ROOT) == GetAncestor(edit, GA_ROOT);
    if (!LeavesField(sameWindow ? TFieldExit::OtherControl : TFieldExit::OtherWindow))
        return;
    // An empty result means the text stands, and it is then not rewritten.
    if (const auto corrected = TSpinFieldRules::TextOnLeave(Utf8FromUtf16(WindowText(edit))))
        SetWindowTextW(edit, Utf16ShownFromUtf8(*corrected).c_str());
}

// The edit box: typing filter, Enter refused, Up/Down step, and the leaving rule.
LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // The pointer stays valid for the edit box's whole life: a child window gets its WM_NCDESTROY
    // before its parent does, and the parent's is what deletes the state.
    auto& field = *reinterpret_cast<TSpinField*>(data);
    switch (message) {
    case WM_GETDLGCODE:
        return EditGetDlgCode(edit, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            // Holding the key repeats WM_KEYDOWN and so the step. Returning 0 keeps the edit box
            // from moving its caret as well.
            Step(field, wParam == VK_UP ? SpinField.Increment : -SpinField.Increment);
            return 0;
        }
        break;
    case WM_CHAR:
        if (!EditChar(field, wParam))
            return 0;
        break;
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR)
            return EditImeComposition(edit, wParam, lParam);
        break;
    case WM_IME_CHAR:
        return EditImeChar(edit, wParam, lParam);
    case WM_KILLFOCUS:
        EditKillFocus(edit, reinterpret_cast<HWND>(wParam));
        // The edit box must still see the message, to hide its caret.
        break;
    case WM_NCDESTROY:
        // The subclass has to come off before the window is gone; the message itself still goes on
        // below.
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
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    const HDC dc = BeginPaint(field.Window, &paint);
    const bool enabled = IsWindowEnabled(field.Window);
    for (const TArrow arrow : {TArrow::Up, TArrow::Down}) {
        RECT area = ArrowRect(field.Window, arrow);
        UINT state = arrow == TArrow::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
        if (field.Press.IsDown(arrow))
            state |= DFCS_PUSHED;
        if (!enabled)
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &area, DFC_SCROLL, state);
    }
    EndPaint(field.Window, &paint);
}

POINT PointOf(LPARAM lParam)
{
    // The casts keep the sign: during capture the pointer can be left of or above the window, and
    // 0xFFFB must read as -5, not 65531.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void FieldNcCreate(HWND window)
{
    auto owned = std::make_unique<TSpinField>();
    owned->Window = window;
    // The window owns the state from here on; FieldProc deletes it at WM_NCDESTROY.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
}

LRESULT FieldCreate(TSpinField& field, const CREATESTRUCTW& create)
{
    const RECT area = ArrowRect(field.Window, TArrow::None);
    // The field's window name becomes the first text. A field created disabled passes that on in
    // the style, since WM_ENABLE reports only later changes.
    field.Edit = CreateWindowExW(0, L"EDIT", create.lpszName,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (create.style & WS_DISABLED),
        area.left, area.top, area.right - area.left, area.bottom - area.top,
        field.Window, nullptr, create.hInstance, nullptr);
    // Returning -1 makes the creation of the field fail; the state is freed by the WM_NCDESTROY
    // that follows.
    if (!field.Edit)
        return -1;
    // Pasted text is not filtered, nor cut at the default 30,000 characters.
    SendMessageW(field.Edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(field.Edit, EditProc, EditSubclassId, reinterpret_cast<DWORD_PTR>(&field));
    return 0;
}

// Takes the size from the client area, not from the message, so SetArrowWidth can send WM_SIZE
// with zeros to force a new layout.
void FieldSize(TSpinField* field, HWND window)
{
    if (field && field->Edit) {
        const RECT area = ArrowRect(window, TArrow::None);
        MoveWindow(field->Edit, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    InvalidateRect(window, nullptr, TRUE);
}

void FieldEnable(TSpinField* field, HWND window, bool enabled)
{
    if (field && field->Edit)
        EnableWindow(field->Edit, enabled);
    // Otherwise the repeat timer would go on stepping a disabled field.
    if (field && !enabled)
        CancelPress(*field);
    InvalidateRect(window, nullptr, FALSE);
}

void FieldButtonDown(TSpinField& field, POINT point)
{
    // No step is made here: it comes from FieldTimer while the button is held, or from
    // FieldButtonUp.
    if (!field.Press.Press(ArrowAt(field.Window, point)))
        return;
    // Into the field first, so that a field left by this click is corrected.
    if (GetFocus() != field.Edit)
        SetFocus(field.Edit);
    if (SelectsAllOnEntry(TFieldEntry::ArrowClick))
        SendMessageW(field.Edit, EM_SETSEL, 0, -1);
    // Capture brings the moves and the release here even when the pointer has left the window.
    SetCapture(field.Window);
    ArmTimer(field);
    InvalidateArrows(field);
}

void FieldMouseMove(TSpinField& field, POINT point)
{
    if (field.Press.Pressed() == TArrow::None)
        return;
    const bool wasDown = field.Press.IsDown(field.Press.Pressed());
    field.Press.Move(ArrowAt(field.Window, point));
    // Repaints only when the pressed look flips, not on every move.
    if (wasDown != field.Press.IsDown(field.Press.Pressed()))
        InvalidateArrows(field);
}

void FieldTimer(TSpinField& field, UINT_PTR timer)
{
    // KillTimer does not remove a WM_TIMER already in the queue, so one may still arrive after the
    // press has ended.
    if (timer != RepeatTimerId || field.Press.Pressed() == TArrow::None)
        return;
    Step(field, field.Press.Timer());
    ArmTimer(field);
}

void FieldButtonUp(TSpinField& field, POINT point)
{
    if (field.Press.Pressed() == TArrow::None)
        return;
    // The delta is taken before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so runs
    // CancelPress; a cancel coming first would end the press without its step.
    const int delta = field.Press.Release(ArrowAt(field.Window, point));
    KillTimer(field.Window, RepeatTimerId);
    InvalidateArrows(field);
    ReleaseCapture();
    Step(field, delta);
}

// Every change of the text, typed, stepped or set, is the field's value changing.
void FieldCommand(const TSpinField* field, HWND from, int code)
{
    if (!field || from != field->Edit || code != EN_CHANGE)
        return;
    // Both windows answer with the same text, so the change is announced for both.
    AccessibleObject::ValueChanged(field->Edit);
    AccessibleObject::ValueChanged(field->Window);
}

// The field's text, font and focus are the edit box's.
std::optional<LRESULT> ForwardToEdit(const TSpinField* field, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No value means there is no edit box yet; FieldProc then leaves text messages to the default
    // handling and answers 0 to the font and focus ones.
    if (!field || !field->Edit)
        return std::nullopt;
    switch (message) {
    case WM_SETFOCUS:
        SetFocus(field->Edit);
        return 0;
    case WM_GETFONT:
        return SendMessageW(field->Edit, WM_GETFONT, 0, 0);
    case WM_SETFONT:
        SendMessageW(field->Edit, WM_SETFONT, wParam, lParam);
        return 0;
    default:
        return SendMessageW(field->Edit, message, wParam, lParam);
    }
}

LRESULT CALLBACK FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up before the switch, so it is still null while WM_NCCREATE is handled.
    TSpinField* field = FieldOf(window);
    switch (message) {
    case WM_NCCREATE:
        FieldNcCreate(window);
        // The default handling must still run, as its result lets the creation go on.
        break;
    case WM_CREATE:
        return FieldCreate(*field, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_NCDESTROY:
        // Cleared before the delete, so that a later lookup finds null and not a freed pointer.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete field;
        break;
    case WM_SIZE:
        FieldSize(field, window);
        return 0;
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETFOCUS:
        return ForwardToEdit(field, message, wParam, lParam).value_or(0);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (const auto result = ForwardToEdit(field, message, wParam, lParam))
            return *result;
        break;
    case WM_COMMAND:
        FieldCommand(field, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_ENABLE:
        FieldEnable(field, window, wParam != 0);
        return 0;
    case WM_PAINT:
        Paint(*field);
        return 0;
    case WM_LBUTTONDOWN:
        FieldButtonDown(*field, PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        FieldMouseMove(*field, PointOf(lParam));
        return 0;
    case WM_TIMER:
        FieldTimer(*field, wParam);
        return 0;
    case WM_LBUTTONUP:
        FieldButtonUp(*field, PointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        if (field)
            CancelPress(*field);
        // The default handling of WM_CANCELMODE then gives up the mouse capture.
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
    // A system colour stands in for a brush as its index plus one, which keeps index 0 apart from
    // a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
}

// Asks the outer window, whose WM_GETTEXT is forwarded to the edit box.
std::string Text(HWND field)
{
    return Utf8FromUtf16(WindowText(field));
}

void SetText(HWND field, const std::string& text)
{
    // Set as given, without a range check here; the edit box's EN_CHANGE then announces it like a
    // typed change.
    SetWindowTextW(field, Utf16ShownFromUtf8(text).c_str());
}

void SetArrowWidth(HWND field, int width)
{
    if (TSpinField* data = FieldOf(field)) {
        data->ArrowWidth = width;
        SendMessageW(field, WM_SIZE, 0, 0);
    }
}

void SetEnabled(HWND field, bool enabled)
{
    // Reaches the edit box through WM_ENABLE and FieldEnable, which also ends a press in progress.
    EnableWindow(field, enabled);
}

// Null when the window has no state or its edit box has not been created.
HWND EditBox(HWND field)
{
    const TSpinField* data = FieldOf(field);
    return data ? data->Edit : nullptr;
}

} // namespace SpinEdit
