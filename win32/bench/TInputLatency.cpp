#include "win32/bench/TInputLatency.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double NowMs()
{
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

int Count(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// ---- WriteFile, timed where it returns --------------------------------------

double LastWriteMs = 0;
decltype(&WriteFile) RealWriteFile = nullptr;

BOOL WINAPI TimedWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    const BOOL done = RealWriteFile(file, data, size, written, overlapped);
    LastWriteMs = NowMs();
    return done;
}

// Points this program's import of WriteFile at TimedWriteFile.
bool TimeWrites()
{
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const FARPROC real = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "WriteFile");
    RealWriteFile = reinterpret_cast<decltype(&WriteFile)>(reinterpret_cast<void (*)()>(real));
    bool patched = false;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         imports.VirtualAddress && entry->Name; ++entry) {
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk); slot->u1.Function; ++slot) {
            if (reinterpret_cast<FARPROC>(slot->u1.Function) != real)
                continue;
            DWORD was = 0;
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &was);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(&TimedWriteFile);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, was, &was);
            patched = true;
        }
    }
    return patched;
}

// ---- The runs ---------------------------------------------------------------

enum class TWait { None, Load, SwitchPaint, SaveWrite, Done };

struct TState {
    InputLatency::TWindow Window;
    TWait Waiting = TWait::None;
    bool KeySeen = false;
    bool FieldPainted = false;
    bool PicturePainted = false;
    double Start = 0;
    double StepStarted = 0;
    std::vector<double> Switches;
    std::vector<double> Saves;
    std::string Error;
};
TState State;

void Finish(const std::string& error)
{
    if (State.Waiting == TWait::Done)
        return;
    State.Error = error;
    State.Waiting = TWait::Done;
    PostQuitMessage(error.empty() ? 0 : 1);
}

bool Within(HWND window, HWND control)
{
    return window == control || IsChild(control, window);
}

void NotePaint(HWND window)
{
    if (State.Waiting != TWait::SwitchPaint || !State.KeySeen)
        return;
    for (const HWND field : State.Window.Fields)
        State.FieldPainted = State.FieldPainted || Within(window, field);
    State.PicturePainted = State.PicturePainted || Within(window, State.Window.Picture);
}

// Paints sent straight to a window (UpdateWindow and the like) pass no loop.
LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (sent.message == WM_PAINT)
            NotePaint(sent.hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Send(std::vector<INPUT> inputs)
{
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        Finish("SendInput failed with error " + std::to_string(GetLastError()));
}

void Tap(WORD key)
{
    INPUT press {};
    press.type = INPUT_KEYBOARD;
    press.ki.wVk = key;
    INPUT release = press;
    release.ki.dwFlags = KEYEVENTF_KEYUP;
    Send({press, release});
}

void PointAt(HWND control)
{
    RECT area;
    GetWindowRect(control, &area);
    SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

void Click()
{
    INPUT press {};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT release = press;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({press, release});
}

void After(UINT ms, TIMERPROC step)
{
    SetTimer(nullptr, 0, ms, step);
}

#define STEP(name) void CALLBACK name(HWND, UINT, UINT_PTR timer, DWORD)
#define ONCE KillTimer(nullptr, timer)

STEP(NextSave);
STEP(StartSaves);
STEP(NextSwitch);

// The file dialog of "Load Rom": the path typed into its name box, then OK.
STEP(TypeIntoDialog)
{
    if (State.Waiting != TWait::Load) {
        ONCE;
        return;
    }
    const HWND dialog = FindWindowW(L"#32770", nullptr);
    DWORD process = 0;
    if (!dialog || !IsWindowVisible(dialog) || (GetWindowThreadProcessId(dialog, &process), process)
        != GetCurrentProcessId())
        return;
    ONCE;
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TARNWICK_BENCH_ROM", path, MAX_PATH);
    // The name box: a combo box (cmb13) or, in older dialogs, an edit (edt1).
    for (const int box : {0x47C, 0x480})
        SetDlgItemTextW(dialog, box, path);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

STEP(WaitForLoad)
{
    if (!IsWindowEnabled(State.Window.List)) {
        if (NowMs() - State.StepStarted > 10000) {
            ONCE;
            Finish("no image was loaded");
        }
        return;
    }
    ONCE;
    State.Waiting = TWait::None;
    SetFocus(State.Window.List);
    After(300, NextSwitch);
}

STEP(LoadRom)
{
    ONCE;
    State.Waiting = TWait::Load;
    State.StepStarted = NowMs();
    After(50, TypeIntoDialog);
    After(50, WaitForLoad);
    PointAt(State.Window.LoadRom);
    Click();
}

STEP(NextSwitch)
{
    ONCE;
    if (static_cast<int>(State.Switches.size()) == Count("TARNWICK_BENCH_SWITCHES", 40))
        return StartSaves(nullptr, 0, 0, 0);
    if (!Within(GetFocus(), State.Window.List))
        return Finish("the team list lost the focus");
    State.Waiting = TWait::SwitchPaint;
    State.KeySeen = State.FieldPainted = State.PicturePainted = false;
    State.Start = State.StepStarted = NowMs();
    // Down the list and back up.
    Tap(State.Switches.size() % 8 < 4 ? VK_DOWN : VK_UP);
}

STEP(StartSaves)
{
    if (timer)
        ONCE;
    PointAt(State.Window.Save);
    After(200, NextSave);
}

STEP(NextSave)
{
    ONCE;
    if (static_cast<int>(State.Saves.size()) == Count("TARNWICK_BENCH_SAVES", 20))
        return Finish("");
    State.Waiting = TWait::SaveWrite;
    LastWriteMs = 0;
    State.Start = State.StepStarted = NowMs();
    Click();
}

// A step that has not finished in five seconds ends the runs.
STEP(Watch)
{
    (void)timer;
    const bool waiting = State.Waiting == TWait::SwitchPaint || State.Waiting == TWait::SaveWrite;
    if (waiting && NowMs() - State.StepStarted > 5000)
        Finish(State.Waiting == TWait::SaveWrite ? "a click was not seen"
                : !State.KeySeen                 ? "a key sent to the team list did not come"
                                                 : std::string("a team switch did not paint")
                        + (State.FieldPainted ? "" : " the fields") + (State.PicturePainted ? "" : " the picture"));
}

// After each message: a switch is done once both have been painted and no
// paint is left; a save once the click's release has been handled.
void Check(const MSG& message)
{
    if (State.Waiting == TWait::SwitchPaint && State.FieldPainted && State.PicturePainted
        && !(HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT)) {
        State.Switches.push_back(NowMs() - State.Start);
        State.Waiting = TWait::None;
        After(50, NextSwitch);
    }
    if (State.Waiting == TWait::SaveWrite && message.message == WM_LBUTTONUP && message.hwnd == State.Window.Save) {
        State.Waiting = TWait::None;
        if (LastWriteMs < State.Start)
            return Finish("the click on Save Current wrote nothing");
        State.Saves.push_back(LastWriteMs - State.Start);
        After(100, NextSave);
    }
}

bool Write(const wchar_t* output)
{
    FILE* out = _wfopen(output, L"w");
    if (!out)
        return false;
    if (!State.Error.empty())
        std::fprintf(out, "error %s\n", State.Error.c_str());
    for (const double ms : State.Switches)
        std::fprintf(out, "switch %.4f\n", ms);
    for (const double ms : State.Saves)
        std::fprintf(out, "save %.4f\n", ms);
    return std::fclose(out) == 0;
}

} // namespace

namespace InputLatency {

int Run(const TWindow& window, const wchar_t* output, const std::function<bool(MSG&)>& take)
{
    State.Window = window;
    if (!TimeWrites())
        Finish("this program does not import WriteFile");
    SetWindowsHookExW(WH_CALLWNDPROCRET, SentHook, nullptr, GetCurrentThreadId());
    SetForegroundWindow(window.Window);
    After(500, LoadRom);
    SetTimer(nullptr, 0, 500, Watch);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && State.Waiting == TWait::SwitchPaint)
            State.KeySeen = true;
        if (message.message == WM_PAINT)
            NotePaint(message.hwnd);
        if (!take(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Check(message);
    }
    const bool written = Write(output);
    return written && State.Error.empty() ? 0 : 1;
}

} // namespace InputLatency
