// The editor's window made plainly of stock controls: the same table's
// geometry, captions and font, but a stock drop-down list, stock edit boxes
// with stock up-down controls and a static for the picture, all children of
// the window. The floor the editor's start-up and memory are measured against.
//
// It does the editor's reads and writes the plain way, for the latency
// benchmark: "Load Rom" takes the image named by TARNWICK_BENCH_ROM (nothing
// when unset), a team picked reads its 20 bytes into the fields with one
// ReadFile at the record and shows TARNWICK_BENCH_PORTRAITS\<team>.bmp
// through LoadImage, and "Save Current" writes the fields back with one
// WriteFile. Built with TARNWICK_INPUT_LATENCY, TInputLatency drives it.

#include "form/TMainFormLayout.h"
#include "stats/TeamTable.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdlib>
#include <string>

#ifdef TARNWICK_INPUT_LATENCY
#include "win32/bench/TInputLatency.h"
#endif

#ifdef TARNWICK_STARTUP_TRACE
#include "win32/bench/TStartupTrace.h"
#define TRACE_STEP(what) StartupTrace::what
#else
// The argument vanishes here, so it may name things that exist only in the tracing build, such as
// the message loop's start.
#define TRACE_STEP(what)
#endif

namespace {

// There is no sizing border or maximize box, so the layout never has to adapt. WS_CLIPCHILDREN
// keeps the window's background out of the children's areas, which saves flicker.
constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The table's texts are ASCII.
void ToWide(std::string_view text, wchar_t* wide, std::size_t room)
{
    // Copies at most room - 1 characters and drops the rest, so a 64-element buffer holds 63 and
    // its terminator. The room must be at least 1.
    std::size_t length = 0;
    for (; length < text.size() && length + 1 < room; ++length)
        wide[length] = static_cast<unsigned char>(text[length]);
    wide[length] = L'\0';
}

struct TControls {
    HWND LoadRom = nullptr;
    HWND List = nullptr;
    HWND Save = nullptr;
    HWND Picture = nullptr;
    std::array<HWND, RecordSize> Fields {};
    std::wstring Rom;
};
TControls Controls;

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? value : L"";
}

// The table's "$3DB7" and the like.
OVERLAPPED RecordPosition()
{
    const auto team = static_cast<std::size_t>(SendMessageW(Controls.List, CB_GETCURSEL, 0, 0));
    const std::string text(TeamOffsets[team < TeamCount ? team : 0].substr(1));
    OVERLAPPED position {};
    position.Offset = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 16));
    return position;
}

void LoadTeam()
{
    std::array<BYTE, RecordSize> record {};
    const HANDLE file = CreateFileW(Controls.Rom.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    OVERLAPPED position = RecordPosition();
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ReadFile(file, record.data(), RecordSize, &read, &position);
        CloseHandle(file);
    }
    for (std::size_t i = 0; i < RecordSize; ++i)
        SetWindowTextW(Controls.Fields[i], std::to_wstring(record[i]).c_str());

    const auto team = static_cast<std::size_t>(SendMessageW(Controls.List, CB_GETCURSEL, 0, 0));
    std::wstring name;
    for (const char c : TeamNames[team < TeamCount ? team : 0])
        name += static_cast<wchar_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::wstring path = Environment(L"TARNWICK_BENCH_PORTRAITS") + L"\\" + name + L".bmp";
    const auto strip = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    const auto old = reinterpret_cast<HBITMAP>(
        SendMessageW(Controls.Picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(strip)));
    if (old)
        DeleteObject(old);
    // As Windows' static does; Wine's paints the new image at once, outside
    // any paint message.
    InvalidateRect(Controls.Picture, nullptr, TRUE);
}

void LoadRom()
{
    Controls.Rom = Environment(L"TARNWICK_BENCH_ROM");
    if (Controls.Rom.empty())
        return;
    for (const HWND control : {Controls.List, Controls.Save})
        EnableWindow(control, TRUE);
    for (const HWND field : Controls.Fields)
        EnableWindow(field, TRUE);
    LoadTeam();
}

void SaveTeam()
{
    std::array<BYTE, RecordSize> record {};
    for (std::size_t i = 0; i < RecordSize; ++i) {
        wchar_t text[16] = {};
        GetWindowTextW(Controls.Fields[i], text, 16);
        record[i] = static_cast<BYTE>(_wtoi(text));
    }
    const HANDLE file = CreateFileW(Controls.Rom.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    OVERLAPPED position = RecordPosition();
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
        WriteFile(file, record.data(), RecordSize, &written, &position);
        CloseHandle(file);
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (HIWORD(wParam) == BN_CLICKED && control == Controls.LoadRom)
            LoadRom();
        else if (HIWORD(wParam) == CBN_SELCHANGE && control == Controls.List)
            LoadTeam();
        else if (HIWORD(wParam) == BN_CLICKED && control == Controls.Save && !Controls.Rom.empty())
            SaveTeam();
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Make(HWND window, const wchar_t* className, const wchar_t* caption, DWORD style, RECT area, HFONT font)
{
    const HWND control = CreateWindowExW(0, className, caption, WS_CHILD | WS_VISIBLE | style, area.left, area.top,
        area.right - area.left, area.bottom - area.top, window, nullptr, nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Stock group boxes parent nothing, so every control sits on the window
// itself, at its place in the window's client area.
TBounds WindowBounds(const TControlLayout& control)
{
    TBounds bounds = control.Bounds;
    // Table positions are relative to the parent, so each ancestor's offset is added until a name
    // has no entry: a control at 8,16 in a group at 10,20 lands at 18,36. The parent chain must
    // not loop.
    for (const TControlLayout* parent = FindControl(control.Parent); parent; parent = FindControl(parent->Parent)) {
        bounds.Left += parent->Bounds.Left;
        bounds.Top += parent->Bounds.Top;
    }
    return bounds;
}

void MakeControl(HWND window, const TControlLayout& entry, HFONT font, UINT dpi)
{
    const TBounds bounds = WindowBounds(entry);
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), MainFormWindow.DesignDpi); };
    RECT area {scale(bounds.Left), scale(bounds.Top), scale(bounds.Left + bounds.Width),
        scale(bounds.Top + bounds.Height)};
    wchar_t caption[64];
    ToWide(entry.Caption, caption, 64);
    const DWORD disabled = entry.Enabled ? 0 : WS_DISABLED;
    switch (entry.Kind) {
    case TControlKind::GroupBox:
        Make(window, L"BUTTON", caption, BS_GROUPBOX, area, font);
        break;
    case TControlKind::Label:
        Make(window, L"STATIC", caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, area, font);
        break;
    case TControlKind::Picture:
        Controls.Picture = Make(window, L"STATIC", L"", SS_BITMAP, area, font);
        break;
    case TControlKind::PushButton: {
        const HWND button = Make(window, L"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP | disabled, area, font);
        (entry.Name == "LoadRomButton" ? Controls.LoadRom : Controls.Save) = button;
        break;
    }
    case TControlKind::DropDownList: {
        area.bottom += scale(ListItemHeight) * static_cast<int>(entry.Items.size()) + 2;
        const HWND list = Make(window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | disabled,
            area, font);
        for (const std::string_view item : entry.Items) {
            ToWide(item, caption, 64);
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
        }
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry.SelectedItem), 0);
        Controls.List = list;
        break;
    }
    case TControlKind::SpinField: {
        const HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", caption,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | disabled, area.left, area.top,
            area.right - area.left, area.bottom - area.top, window, nullptr, nullptr, nullptr);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const HWND arrows = CreateWindowExW(0, UPDOWN_CLASSW, L"",
            WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | disabled,
            0, 0, 0, 0, window, nullptr, nullptr, nullptr);
        SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        SendMessageW(arrows, UDM_SETRANGE32, SpinField.MinValue, SpinField.MaxValue);
        const int number = std::atoi(std::string(entry.Name.substr(MainFormLayoutDetail::FieldPrefix.size())).c_str());
        if (number >= 1 && number <= StatFieldCount)
            Controls.Fields[static_cast<std::size_t>(number - 1)] = edit;
        break;
    }
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, [[maybe_unused]] LPSTR commandLine, int showCommand)
{
    TRACE_STEP(Begin());
    INITCOMMONCONTROLSEX controls {sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"StockControlsWindow";
    RegisterClassExW(&windowClass);
    TRACE_STEP(Mark("classes registered (common controls)"));

    const UINT dpi = GetDpiForSystem();
    wchar_t family[32];
    ToWide(MainFormWindow.FontName, family, 32);
    const HFONT font = CreateFontW(MulDiv(MainFormWindow.FontHeight, static_cast<int>(dpi), MainFormWindow.DesignDpi),
        0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family);

    RECT frame {0, 0, MulDiv(MainFormWindow.ClientWidth, static_cast<int>(dpi), MainFormWindow.DesignDpi),
        MulDiv(MainFormWindow.ClientHeight, static_cast<int>(dpi), MainFormWindow.DesignDpi)};
    AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, WS_EX_CONTROLPARENT, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName, L"Stock Controls", FormStyle,
        GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2,
        GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2, width, height,
        nullptr, nullptr, instance, nullptr);
    // Group boxes first, so that the controls drawn over them come later in
    // z-order; then in the table's order, as the dialog manager tabs.
    for (const TControlLayout& entry : MainFormControls)
        if (entry.Kind == TControlKind::GroupBox)
            MakeControl(window, entry, font, dpi);
    for (const TControlLayout* entry : MainFormTabSequence)
        if (entry->Kind != TControlKind::GroupBox)
            MakeControl(window, *entry, font, dpi);
    for (const TControlLayout& entry : MainFormControls)
        if (entry.TabOrder < 0 && entry.Kind != TControlKind::GroupBox)
            MakeControl(window, entry, font, dpi);
    TRACE_STEP(EndControls());
    TRACE_STEP(Mark("window and controls made"));
    ShowWindow(window, showCommand);
    TRACE_STEP(Mark("shown"));
#ifdef TARNWICK_INPUT_LATENCY
    wchar_t output[MAX_PATH] = L"latency.txt";
    if (*commandLine)
        MultiByteToWideChar(CP_ACP, 0, commandLine, -1, output, MAX_PATH);
    const InputLatency::TWindow driven {window, Controls.LoadRom, Controls.List, Controls.Save, Controls.Picture,
        {Controls.Fields.begin(), Controls.Fields.end()}};
    return InputLatency::Run(driven, output, [window](MSG& message) { return IsDialogMessageW(window, &message) != 0; });
#endif

    MSG message;
    for (;;) {
#ifdef TARNWICK_STARTUP_TRACE
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            StartupTrace::Mark("first wait for input");
            return StartupTrace::Write(*commandLine ? commandLine : "trace.txt", "") ? 0 : 1;
        }
        const double start = StartupTrace::Since();
#endif
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        TRACE_STEP(Dispatched(message, start));
    }
    DeleteObject(font);
    return static_cast<int>(message.wParam);
}
