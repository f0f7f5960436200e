#include "win32/TMainForm.h"

#include "platform/ProgramLocation.h"
#include "form/TDropDownListRules.h"
#include "form/TMainFormLayout.h"
#include "win32/TErrorBox.h"
#include "win32/TImageBox.h"
#include "win32/TSpinEdit.h"
#include "platform/WindowsText.h"
#include "win32/resource.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int FirstControlId = 100;
constexpr UINT_PTR GroupBoxSubclassId = 1;
constexpr UINT_PTR TeamSelectSubclassId = 2;

// A group box is the parent of its controls: it passes their notifications
// on to the window and paints its own background.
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
        return SendMessageW(GetParent(box), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(box, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, GroupBoxProc, GroupBoxSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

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

std::optional<TDropDownListRules::TKey> ListKey(WPARAM key)
{
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        return TDropDownListRules::TKey::Previous;
    case VK_RIGHT:
    case VK_DOWN:
        return TDropDownListRules::TKey::Next;
    case VK_HOME:
        return TDropDownListRules::TKey::First;
    case VK_END:
        return TDropDownListRules::TKey::Last;
    default:
        return std::nullopt;
    }
}

// The closed team list: letters and arrow keys by the shared rules; a letter
// that begins no item's name goes on to the list control, and so does every
// key while the list is dropped down.
LRESULT CALLBACK TeamSelectProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto& rules = *reinterpret_cast<TDropDownListRules*>(data);
    const bool dropped = SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0;
    switch (message) {
    case WM_KEYDOWN:
        if (const auto key = ListKey(wParam); key && !dropped && GetKeyState(VK_MENU) >= 0
            && Apply(list, rules.Key(*key, static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)))))
            return 0;
        break;
    case WM_CHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        if (dropped || unit < 0x20 || unit == 0x7F || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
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

bool IsPushButton(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    return lstrcmpiW(className, L"Button") == 0
        && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON;
}

std::span<const std::uint8_t> BuiltinStrip(HINSTANCE instance)
{
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_BUILTIN_STRIP), RT_RCDATA);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded)
        return {};
    return {static_cast<const std::uint8_t*>(LockResource(loaded)), SizeofResource(instance, found)};
}

} // namespace

void TMainForm::Register(HINSTANCE instance)
{
    INITCOMMONCONTROLSEX controls {sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    RegisterClassExW(&windowClass);

    SpinEdit::Register(instance);
    ImageBox::Register(instance);
}

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

HFONT CreateFormFont(UINT dpi)
{
    const std::wstring family = Utf16ShownFromUtf8(MainFormWindow.FontName);
    return CreateFontW(MulDiv(MainFormWindow.FontHeight, static_cast<int>(dpi), MainFormWindow.DesignDpi), 0, 0, 0,
        FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, family.c_str());
}

int TextHeight(HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

// The whole window scales with the font's text height: the text height at
// `dpi` against that of the same font on the screen the table is drawn for,
// so the table's pixels hold exactly there whatever font stands in.
TLayoutScale ScaleFor(HFONT font, UINT dpi)
{
    if (static_cast<int>(dpi) == MainFormWindow.DesignDpi)
        return {};
    const HFONT design = CreateFormFont(static_cast<UINT>(MainFormWindow.DesignDpi));
    const int designHeight = TextHeight(design);
    DeleteObject(design);
    const int height = TextHeight(font);
    if (designHeight <= 0 || height <= 0)
        return {static_cast<int>(dpi), MainFormWindow.DesignDpi};
    return {height, designHeight};
}

// The window's outer rectangle for the scaled client area, centred on all
// monitors together.
RECT CentredFrame(const TLayoutScale& scale, UINT dpi)
{
    RECT frame {0, 0, scale(MainFormWindow.ClientWidth), scale(MainFormWindow.ClientHeight)};
    AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
    return {left, top, left + width, top + height};
}

const wchar_t* WindowClassOf(TControlKind kind)
{
    switch (kind) {
    case TControlKind::GroupBox:
    case TControlKind::PushButton:
        return L"BUTTON";
    case TControlKind::Label:
        return L"STATIC";
    case TControlKind::DropDownList:
        return L"COMBOBOX";
    case TControlKind::SpinField:
        return SpinEdit::ClassName;
    case TControlKind::Picture:
        return ImageBox::ClassName;
    }
    return L"STATIC";
}

DWORD StyleOf(const TControlLayout& entry)
{
    DWORD style = WS_CHILD | WS_VISIBLE | (entry.Enabled ? 0 : WS_DISABLED);
    switch (entry.Kind) {
    case TControlKind::GroupBox:
        return style | BS_GROUPBOX;
    case TControlKind::Label:
        return style | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
    case TControlKind::DropDownList:
        // Drawn by the window, so that its rows are exactly the table's height.
        return style | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL
            | (entry.TabOrder >= 0 ? WS_TABSTOP : 0);
    case TControlKind::PushButton:
        return style | BS_PUSHBUTTON | (entry.TabOrder >= 0 ? WS_TABSTOP : 0);
    case TControlKind::SpinField:
    case TControlKind::Picture:
        return style;
    }
    return style;
}

DWORD ExStyleOf(const TControlLayout& entry)
{
    switch (entry.Kind) {
    case TControlKind::GroupBox:
        return WS_EX_CONTROLPARENT;
    case TControlKind::SpinField:
        return WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT;
    default:
        return 0;
    }
}

// The room a caption needs in `font`: its advance, and any ink of the last
// character that reaches past it.
SIZE CaptionExtent(HWND label, HFONT font)
{
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), length + 1)));
    SIZE extent {0, 0};
    if (text.empty())
        return extent;
    const HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ABC last {};
    if (GetCharABCWidthsW(dc, text.back(), text.back(), &last) && last.abcC < 0)
        extent.cx -= last.abcC;
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return extent;
}

// The table's sizes are those of the font it was drawn for; where the font
// found here needs more room, a label grows to the right and down.
void FitLabel(HWND label, HFONT font, RECT area)
{
    const SIZE needed = CaptionExtent(label, font);
    area.right = std::max(area.right, area.left + static_cast<LONG>(needed.cx));
    area.bottom = std::max(area.bottom, area.top + static_cast<LONG>(needed.cy));
    MoveWindow(label, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
}

} // namespace

TMainForm::TMainForm(HINSTANCE instance) : Instance(instance), Actions(*this)
{
    CurrentDpi = GetDpiForSystem();
    Font = CreateFormFont(CurrentDpi);
    CurrentScale = ScaleFor(Font, CurrentDpi);
    RECT frame = CentredFrame(CurrentScale, CurrentDpi);
    Window = CreateWindowExW(FormExStyle, ClassName, Utf16ShownFromUtf8(MainFormWindow.Caption).c_str(), FormStyle, frame.left,
        frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (!Window)
        throw std::runtime_error("the main window could not be created");

    // The monitor at the desktop's centre may have another dpi than the system's.
    if (const UINT dpi = GetDpiForWindow(Window); dpi != CurrentDpi) {
        DeleteObject(Font);
        CurrentDpi = dpi;
        Font = CreateFormFont(dpi);
        CurrentScale = ScaleFor(Font, dpi);
        frame = CentredFrame(CurrentScale, dpi);
        SetWindowPos(Window, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateControls();

    if (const HWND strip = Control("TeamAvatarsImage"))
        ImageBox::SetBitmapData(strip, BuiltinStrip(Instance));
}

TMainForm::~TMainForm()
{
    if (Window && IsWindow(Window)) {
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        DestroyWindow(Window);
    }
    if (Font)
        DeleteObject(Font);
}

namespace {

// Where a control stands among the window's controls in tab order: the tab
// orders from its outermost group box down to itself. Parents come before
// their children, and siblings follow their tab order.
std::vector<int> TabPathOf(const TControlLayout& entry)
{
    std::vector<int> path;
    for (const TControlLayout* at = &entry; at; at = at->Parent.empty() ? nullptr : FindControl(at->Parent))
        path.insert(path.begin(), at->TabOrder);
    return path;
}

} // namespace

void TMainForm::CreateControls()
{
    // The dialog manager visits siblings in the order they were made: make
    // them in the table's tab order.
    std::vector<const TControlLayout*> order;
    for (const TControlLayout& entry : MainFormControls)
        order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
        [](const TControlLayout* a, const TControlLayout* b) { return TabPathOf(*a) < TabPathOf(*b); });

    int id = FirstControlId;
    for (const TControlLayout* entry : order) {
        const HWND parent = entry->Parent.empty() ? Window : Control(entry->Parent);
        const RECT area = ScaledArea(*entry);
        const HWND control = CreateWindowExW(ExStyleOf(*entry), WindowClassOf(entry->Kind),
            Utf16ShownFromUtf8(entry->Caption).c_str(), StyleOf(*entry), area.left, area.top, area.right - area.left,
            area.bottom - area.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance, nullptr);
        if (!control)
            throw std::runtime_error("control " + std::string(entry->Name) + " could not be created");
        Controls.emplace(entry->Name, control);
        NamesById.emplace(id, entry->Name);
        ++id;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
        if (entry->Kind == TControlKind::Label)
            FitLabel(control, Font, area);
        if (entry->Kind == TControlKind::SpinField && CurrentScale(SpinField.ArrowWidth) != SpinField.ArrowWidth)
            SpinEdit::SetArrowWidth(control, CurrentScale(SpinField.ArrowWidth));

        if (entry->Kind == TControlKind::GroupBox)
            SetWindowSubclass(control, GroupBoxProc, GroupBoxSubclassId, 0);
        if (entry->Kind == TControlKind::DropDownList) {
            for (const std::string_view item : entry->Items)
                SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16ShownFromUtf8(item).c_str()));
            SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(entry->SelectedItem), 0);
            SetWindowSubclass(control, TeamSelectProc, TeamSelectSubclassId,
                reinterpret_cast<DWORD_PTR>(new TDropDownListRules(entry->Items)));
            FitListHeight(*entry, control);
        }
    }
}

RECT TMainForm::ScaledArea(const TControlLayout& entry) const
{
    const TLayoutScale& scale = CurrentScale;
    const TBounds& bounds = entry.Bounds;
    RECT area {scale(bounds.Left), scale(bounds.Top), scale(bounds.Left + bounds.Width),
        scale(bounds.Top + bounds.Height)};
    if (entry.Kind == TControlKind::DropDownList) {
        // A list's window reaches down over its dropped-down rows.
        area.bottom += scale(ListItemHeight) * static_cast<int>(entry.Items.size())
            + 2 * GetSystemMetricsForDpi(SM_CYBORDER, CurrentDpi);
    }
    return area;
}

void TMainForm::FitListHeight(const TControlLayout& entry, HWND list) const
{
    // Each change of height moves the list's own windows about, which Wine
    // takes tens of milliseconds for: change only what differs. The rows
    // have the right height from WM_MEASUREITEM when the list is made.
    if (SendMessageW(list, CB_GETITEMHEIGHT, 0, 0) != CurrentScale(ListItemHeight))
        SendMessageW(list, CB_SETITEMHEIGHT, 0, CurrentScale(ListItemHeight));
    // The selection field sets the closed height: make it the table's,
    // correcting by what it gives, since systems differ in what they add.
    const int height = CurrentScale(entry.Bounds.Top + entry.Bounds.Height) - CurrentScale(entry.Bounds.Top);
    auto field = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT closed;
        GetWindowRect(list, &closed);
        const int error = height - (closed.bottom - closed.top);
        if (error == 0)
            break;
        field += error;
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

void TMainForm::ApplyLayout(UINT dpi)
{
    const HFONT font = CreateFormFont(dpi);
    CurrentDpi = dpi;
    CurrentScale = ScaleFor(font, dpi);
    for (const TControlLayout& entry : MainFormControls) {
        const HWND control = Control(entry.Name);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const RECT area = ScaledArea(entry);
        MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
        if (entry.Kind == TControlKind::Label)
            FitLabel(control, font, area);
        if (entry.Kind == TControlKind::SpinField)
            SpinEdit::SetArrowWidth(control, CurrentScale(SpinField.ArrowWidth));
        if (entry.Kind == TControlKind::DropDownList)
            FitListHeight(entry, control);
    }
    DeleteObject(Font);
    Font = font;
    InvalidateRect(Window, nullptr, TRUE);
}

HWND TMainForm::Control(std::string_view name) const
{
    const auto found = Controls.find(name);
    return found == Controls.end() ? nullptr : found->second;
}

HWND TMainForm::FieldByNumber(int number) const
{
    const HWND field = number >= 1 && number <= StatFieldCount ? Control(StatFieldName(number)) : nullptr;
    if (!field)
        throw std::out_of_range("no stat field " + std::to_string(number));
    return field;
}

HWND TMainForm::FirstTabControl() const
{
    for (const TControlLayout* entry : MainFormTabSequence) {
        HWND control = Control(entry->Name);
        if (entry->Kind == TControlKind::SpinField)
            control = SpinEdit::EditBox(control);
        if (control && IsWindowEnabled(control) && IsWindowEnabled(GetParent(control)))
            return control;
    }
    return nullptr;
}

bool TMainForm::PreTranslateMessage(MSG& message)
{
    if (!Window || (message.hwnd != Window && !IsChild(Window, message.hwnd)))
        return false;
    // Enter clicks the focused push button; there is no default button.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && !(message.lParam & (1 << 30))
        && IsPushButton(message.hwnd) && IsWindowEnabled(message.hwnd)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return IsDialogMessageW(Window, &message);
}

LRESULT CALLBACK TMainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TMainForm*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->Window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TMainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (lParam)
            OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_COMBOBOX && item.itemID != static_cast<UINT>(-1))
            item.itemHeight = static_cast<UINT>(CurrentScale(ListItemHeight));
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType != ODT_COMBOBOX)
            break;
        DrawListItem(item);
        return TRUE;
    }
    case WM_DPICHANGED: {
        ApplyLayout(HIWORD(wParam));
        // Where the system suggests, but as large as the scaled client area needs.
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        RECT frame {0, 0, CurrentScale(MainFormWindow.ClientWidth), CurrentScale(MainFormWindow.ClientHeight)};
        AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, GetDpiForWindow(Window));
        SetWindowPos(Window, nullptr, suggested.left, suggested.top, frame.right - frame.left,
            frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        Window = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

void TMainForm::DrawListItem(const DRAWITEMSTRUCT& item)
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
        area.left += CurrentScale(2);
        DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT))
        DrawFocusRect(item.hDC, &item.rcItem);
}

void TMainForm::OnActivate(bool active)
{
    if (!active) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Window, focus))
            SavedFocus = focus;
        return;
    }
    if (!SavedFocus || !IsWindow(SavedFocus) || !IsWindowEnabled(SavedFocus))
        SavedFocus = FirstTabControl();
    if (SavedFocus)
        SetFocus(SavedFocus);
}

void TMainForm::OnCommand(int id, int code)
{
    const auto found = NamesById.find(id);
    if (found == NamesById.end())
        return;
    const std::string& name = found->second;
    if (name == "LoadRomButton" && code == BN_CLICKED)
        LoadRomButtonClick();
    else if (name == "SaveCurrentButton" && code == BN_CLICKED)
        SaveCurrentButtonClick();
    else if (name == "TeamSelect" && code == CBN_SELCHANGE)
        TeamSelectSelect();
}

void TMainForm::LoadRomButtonClick()
{
    RunHandler(Window, [this] { Actions.LoadRomButtonClick(); });
}

void TMainForm::TeamSelectSelect()
{
    RunHandler(Window, [this] { Actions.TeamSelectSelect(); });
}

void TMainForm::SaveCurrentButtonClick()
{
    RunHandler(Window, [this] { Actions.SaveCurrentButtonClick(); });
}

std::string TMainForm::FieldText(int number) const
{
    return SpinEdit::Text(FieldByNumber(number));
}

void TMainForm::SetFieldText(int number, const std::string& text)
{
    SpinEdit::SetText(FieldByNumber(number), text);
}

void TMainForm::SetFieldEnabled(int number, bool enabled)
{
    SpinEdit::SetEnabled(FieldByNumber(number), enabled);
}

int TMainForm::TeamIndex() const
{
    return static_cast<int>(SendMessageW(Control("TeamSelect"), CB_GETCURSEL, 0, 0));
}

std::string TMainForm::TeamText() const
{
    const HWND list = Control("TeamSelect");
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(list)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(list, text.data(), static_cast<int>(text.size()))));
    return Utf8FromUtf16(text);
}

void TMainForm::SetTeamSelectEnabled(bool enabled)
{
    EnableWindow(Control("TeamSelect"), enabled);
}

void TMainForm::SetSaveCurrentEnabled(bool enabled)
{
    EnableWindow(Control("SaveCurrentButton"), enabled);
}

void TMainForm::LoadTeamPicture(const std::string& path)
{
    ImageBox::LoadFromFile(Control("TeamAvatarsImage"), path);
}

bool TMainForm::RunOpenRomDialog(std::string& path)
{
    return OpenRom.Execute(Window, path);
}

std::string TMainForm::ProgramDirectory() const
{
    return ::ProgramDirectory();
}
