#include "TMainForm.h"

#include "ControlRules.h"
#include "PendingLayout.h"
#include "ProgramLocation.h"
#include "TErrorBox.h"
#include "TImageBox.h"
#include "TSpinEdit.h"
#include "WideText.h"
#include "resource.h"

#include <commctrl.h>

#include <stdexcept>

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

struct TTeamSelectState {
    HWND Form = nullptr;
    TTypeAhead TypeAhead;
};

// Letters select by the shared type-ahead rule; a letter that begins no
// item's name goes on to the list control.
LRESULT CALLBACK TeamSelectProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto& state = *reinterpret_cast<TTeamSelectState*>(data);
    switch (message) {
    case WM_CHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        if (unit < 0x20 || unit == 0x7F || (GetKeyState(VK_CONTROL) < 0) || (GetKeyState(VK_MENU) < 0))
            break;
        const auto result = state.TypeAhead.Letter(static_cast<char32_t>(unit), TTypeAhead::Clock::now(), TeamItems);
        if (!result.Handled)
            break;
        const auto current = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
        if (result.Index != current) {
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(result.Index), 0);
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
        }
        return 0;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(list, TeamSelectProc, TeamSelectSubclassId);
        delete &state;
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
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_BUILTIN_STRIP), MAKEINTRESOURCEW(10));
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

// The window's outer rectangle for the client area at `dpi`, centred on all
// monitors together.
RECT CentredFrame(UINT dpi)
{
    RECT frame {0, 0, MulDiv(ClientWidth, static_cast<int>(dpi), 96), MulDiv(ClientHeight, static_cast<int>(dpi), 96)};
    AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace

TMainForm::TMainForm(HINSTANCE instance) : Instance(instance), Actions(*this)
{
    const RECT frame = CentredFrame(GetDpiForSystem());
    Window = CreateWindowExW(FormExStyle, ClassName, L"Tarnwick Editor", FormStyle, frame.left, frame.top,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (!Window)
        throw std::runtime_error("the main window could not be created");

    // The monitor at the desktop's centre may have another dpi than the system's.
    const UINT dpi = GetDpiForWindow(Window);
    if (dpi != GetDpiForSystem()) {
        const RECT placed = CentredFrame(dpi);
        SetWindowPos(Window, nullptr, placed.left, placed.top, placed.right - placed.left,
            placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateControls();
    ApplyLayout(dpi);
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

int TMainForm::Scale(int pixels) const
{
    return MulDiv(pixels, static_cast<int>(CurrentDpi), 96);
}

void TMainForm::CreateControls()
{
    int id = FirstControlId;
    for (const TControlSpec& spec : ControlTable) {
        const HWND parent = spec.Parent.empty() ? Window : Control(spec.Parent);
        const std::wstring caption = Widen(spec.Caption);
        DWORD style = WS_CHILD | WS_VISIBLE | (spec.Enabled ? 0 : WS_DISABLED);
        DWORD exStyle = 0;
        const wchar_t* className = nullptr;
        switch (spec.Kind) {
        case TControlKind::GroupBox:
            className = L"BUTTON";
            style |= BS_GROUPBOX;
            exStyle |= WS_EX_CONTROLPARENT;
            break;
        case TControlKind::Label:
            className = L"STATIC";
            style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case TControlKind::DropDownList:
            className = L"COMBOBOX";
            style |= CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL;
            break;
        case TControlKind::PushButton:
            className = L"BUTTON";
            style |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case TControlKind::SpinEdit:
            className = SpinEdit::ClassName;
            exStyle |= WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT;
            break;
        case TControlKind::Picture:
            className = ImageBox::ClassName;
            break;
        }
        const HWND control = CreateWindowExW(exStyle, className, caption.c_str(), style, spec.Left, spec.Top,
            spec.Width, spec.Height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance, nullptr);
        if (!control)
            throw std::runtime_error("control " + std::string(spec.Name) + " could not be created");
        Controls.emplace(spec.Name, control);
        NamesById.emplace(id, spec.Name);
        ++id;

        if (spec.Kind == TControlKind::GroupBox)
            SetWindowSubclass(control, GroupBoxProc, GroupBoxSubclassId, 0);
        if (spec.Kind == TControlKind::DropDownList) {
            for (const std::string_view item : TeamItems)
                SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
            SendMessageW(control, CB_SETCURSEL, 0, 0);
            auto* state = new TTeamSelectState {Window, {}};
            SetWindowSubclass(control, TeamSelectProc, TeamSelectSubclassId, reinterpret_cast<DWORD_PTR>(state));
        }
    }
}

void TMainForm::ApplyLayout(UINT dpi)
{
    CurrentDpi = dpi;
    const HFONT font = CreateFontW(-Scale(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");

    for (const TControlSpec& spec : ControlTable) {
        const HWND control = Control(spec.Name);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int height = Scale(spec.Height);
        if (spec.Kind == TControlKind::DropDownList) {
            const int items = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
            SendMessageW(control, CB_SETITEMHEIGHT, 0, Scale(13));
            // The selection field: the closed list is exactly as high as the table says.
            MoveWindow(control, Scale(spec.Left), Scale(spec.Top), Scale(spec.Width), height + Scale(13) * items + 2,
                FALSE);
            RECT closed;
            GetWindowRect(control, &closed);
            const auto field = static_cast<int>(SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
            SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + height - (closed.bottom - closed.top));
            height += Scale(13) * items + 2;
        }
        MoveWindow(control, Scale(spec.Left), Scale(spec.Top), Scale(spec.Width), height, FALSE);
    }
    if (Font)
        DeleteObject(Font);
    Font = font;
    InvalidateRect(Window, nullptr, TRUE);

    if (const HWND strip = Control("TeamAvatarsImage"); strip && ImageBox::Bitmap(strip).Empty())
        ImageBox::SetBitmapData(strip, BuiltinStrip(Instance));
}

HWND TMainForm::Control(std::string_view name) const
{
    const auto found = Controls.find(name);
    return found == Controls.end() ? nullptr : found->second;
}

HWND TMainForm::FieldByNumber(int number) const
{
    const HWND field = Control("StatsEdit" + std::to_string(number));
    if (!field)
        throw std::out_of_range("no stat field " + std::to_string(number));
    return field;
}

HWND TMainForm::FirstTabControl() const
{
    for (const TControlSpec& spec : ControlTable) {
        HWND control = Control(spec.Name);
        if (spec.Kind == TControlKind::SpinEdit)
            control = SpinEdit::EditBox(control);
        if (!control || !IsWindowEnabled(control) || !(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP))
            continue;
        // A control inside a disabled group box takes no focus either.
        if (IsWindowEnabled(GetParent(control)))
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
    case WM_DPICHANGED: {
        ApplyLayout(HIWORD(wParam));
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
            suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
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
    return Narrow(text);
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
