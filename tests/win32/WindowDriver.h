#pragma once

// Drives the Windows window as a user would: real keyboard and mouse input
// through SendInput, the window's own message loop, and the modal dialogs it
// opens acted on from a timer inside their loop.

#include "form/TDropDownListRules.h"
#include "tests/support/ControlCases.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "win32/TMainForm.h"
#include "platform/WindowsText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

using namespace std::chrono_literals;

namespace WindowDriver {

inline TMainForm* PumpedForm = nullptr;

// Runs the message loop for `duration`, as the program's own loop does.
inline void Pump(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                continue;
            if (PumpedForm && PumpedForm->PreTranslateMessage(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (std::chrono::steady_clock::now() < end);
}

// Pumps until `done` holds, for at most `limit`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Pump(10ms);
    }
    return true;
}

// `extended`: the key of that code off the main block (the keypad's Enter).
inline void SendKey(WORD key, bool up, bool extended = false)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (extended || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME
        || key == VK_END)
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    SendInput(1, &input, sizeof input);
}

// Presses and releases a key, with modifiers held around it.
inline void Press(WORD key, std::vector<WORD> modifiers = {})
{
    for (const WORD modifier : modifiers)
        SendKey(modifier, false);
    SendKey(key, false);
    SendKey(key, true);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        SendKey(*it, true);
    Pump(40ms);
}

inline void PressKeypadEnter()
{
    SendKey(VK_RETURN, false, true);
    SendKey(VK_RETURN, true, true);
    Pump(40ms);
}

// Types text as a keyboard would deliver it, one character at a time.
inline void Type(const std::wstring& text)
{
    for (const wchar_t c : text) {
        INPUT input[2] {};
        for (auto& key : input) {
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = c;
            key.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
        Pump(15ms);
    }
    Pump(30ms);
}

// When the thread's loop takes typed characters in.
class TCharacterTimes {
public:
    TCharacterTimes()
    {
        Current = this;
        Hook = SetWindowsHookExW(WH_GETMESSAGE, &Seen, nullptr, GetCurrentThreadId());
    }
    ~TCharacterTimes()
    {
        UnhookWindowsHookEx(Hook);
        Current = nullptr;
    }
    TCharacterTimes(const TCharacterTimes&) = delete;
    TCharacterTimes& operator=(const TCharacterTimes&) = delete;

    std::vector<std::chrono::steady_clock::time_point> Times;

private:
    static LRESULT CALLBACK Seen(int code, WPARAM removal, LPARAM lParam)
    {
        if (code == HC_ACTION && removal == PM_REMOVE && Current
            && reinterpret_cast<const MSG*>(lParam)->message == WM_CHAR)
            Current->Times.push_back(std::chrono::steady_clock::now());
        return CallNextHookEx(nullptr, code, removal, lParam);
    }

    static inline TCharacterTimes* Current = nullptr;
    HHOOK Hook = nullptr;
};

// Types text into whatever has the focus as a keyboard would, all at once,
// and lets the thread's loop take every key in. Gives the longest wait
// between two characters as the loop took them in.
inline std::chrono::milliseconds TypeAtOnce(const std::wstring& text)
{
    std::vector<INPUT> keys(2 * text.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wScan = text[i / 2];
        keys[i].ki.dwFlags = KEYEVENTF_UNICODE | (i % 2 ? KEYEVENTF_KEYUP : 0);
    }
    TCharacterTimes characters;
    const auto sent = std::chrono::steady_clock::now();
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    PumpUntil([] { return GetQueueStatus(QS_KEY) == 0; });
    Pump(100ms);
    // Characters missed count as waited for since the keys were sent.
    std::chrono::steady_clock::duration longest {};
    if (characters.Times.size() < text.size())
        longest = std::chrono::steady_clock::now() - sent;
    for (std::size_t i = 1; i < characters.Times.size(); ++i)
        longest = std::max(longest, characters.Times[i] - characters.Times[i - 1]);
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

// A step of the shared control tables as the keyboard delivers it.
inline void SendStep(const TInputStep& step)
{
    switch (step.Kind) {
    case TInputStep::TKind::Type:
        Type(Utf16ShownFromUtf8(step.Text));
        return;
    case TInputStep::TKind::Pause:
        Pump(TDropDownListRules::TypeAheadInterval + 100ms);
        return;
    case TInputStep::TKind::Press:
        break;
    }
    switch (step.Key) {
    case TInputKey::Tab: Press(VK_TAB); break;
    case TInputKey::Return: Press(VK_RETURN); break;
    case TInputKey::KeypadEnter: PressKeypadEnter(); break;
    case TInputKey::Backspace: Press(VK_BACK); break;
    case TInputKey::Delete: Press(VK_DELETE); break;
    case TInputKey::Home: Press(VK_HOME); break;
    case TInputKey::End: Press(VK_END); break;
    case TInputKey::Left: Press(VK_LEFT); break;
    case TInputKey::Right: Press(VK_RIGHT); break;
    case TInputKey::Up: Press(VK_UP); break;
    case TInputKey::Down: Press(VK_DOWN); break;
    case TInputKey::SelectAll: Press('A', {VK_CONTROL}); break;
    case TInputKey::Cut: Press('X', {VK_CONTROL}); break;
    case TInputKey::Paste: Press('V', {VK_CONTROL}); break;
    }
}

inline void MouseButton(bool up)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &input, sizeof input);
}

// Moves the pointer to a point of `window`'s client area.
inline void MoveTo(HWND window, POINT point)
{
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    Pump(30ms);
}

inline void ClickAt(HWND window, POINT point)
{
    MoveTo(window, point);
    MouseButton(false);
    Pump(30ms);
    MouseButton(true);
    Pump(50ms);
}

inline std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Acts on the next dialogs the program shows (top-level #32770 windows of
// this thread), one action each in turn, from a timer that runs inside the
// dialogs' own loops.
class TModalAction {
public:
    explicit TModalAction(std::vector<std::function<void(HWND)>> actions) : Actions(std::move(actions))
    {
        Current = this;
        Timer = SetTimer(nullptr, 0, 30, &TModalAction::Tick);
    }
    explicit TModalAction(std::function<void(HWND)> action)
        : TModalAction(std::vector<std::function<void(HWND)>> {std::move(action)})
    {
    }
    ~TModalAction()
    {
        KillTimer(nullptr, Timer);
        Current = nullptr;
    }
    TModalAction(const TModalAction&) = delete;
    TModalAction& operator=(const TModalAction&) = delete;

    bool Done() const { return Next == Actions.size(); }

private:
    struct TSearch {
        const std::vector<HWND>* Handled;
        HWND Found = nullptr;
    };

    static BOOL CALLBACK Find(HWND window, LPARAM search)
    {
        auto& state = *reinterpret_cast<TSearch*>(search);
        if (IsWindowVisible(window) && IsWindowEnabled(window) && ClassOf(window) == L"#32770"
            && std::find(state.Handled->begin(), state.Handled->end(), window) == state.Handled->end()) {
            state.Found = window;
            return FALSE;
        }
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TModalAction* self = Current;
        if (!self || self->Done() || self->Running)
            return;
        TSearch search {&self->Handled};
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&search));
        if (!search.Found)
            return;
        // Give the dialog time to finish its own start-up first.
        if (++self->Seen < 4)
            return;
        self->Seen = 0;
        self->Running = true;
        self->Handled.push_back(search.Found);
        self->Actions[self->Next++](search.Found);
        self->Running = false;
    }

    friend class TDialogWatchdog;
    static inline TModalAction* Current = nullptr;
    std::vector<std::function<void(HWND)>> Actions;
    std::vector<HWND> Handled;
    std::size_t Next = 0;
    UINT_PTR Timer = 0;
    int Seen = 0;
    bool Running = false;
};

// Fails the test and closes a dialog that nothing was waiting for, so that
// an unexpected error box cannot hang the suite.
class TDialogWatchdog {
public:
    TDialogWatchdog() { Timer = SetTimer(nullptr, 0, 100, &TDialogWatchdog::Tick); }
    ~TDialogWatchdog() { KillTimer(nullptr, Timer); }
    TDialogWatchdog(const TDialogWatchdog&) = delete;
    TDialogWatchdog& operator=(const TDialogWatchdog&) = delete;

private:
    static BOOL CALLBACK Close(HWND window, LPARAM)
    {
        if (!IsWindowVisible(window) || ClassOf(window) != L"#32770")
            return TRUE;
        std::wstring text;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            text += TextOf(child) + L" | ";
        ADD_FAILURE() << "unexpected dialog: " << std::string(text.begin(), text.end());
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        const bool expected = TModalAction::Current && !TModalAction::Current->Done();
        Waiting = expected ? 0 : Waiting + 1;
        if (Waiting > 30) {
            Waiting = 0;
            EnumThreadWindows(GetCurrentThreadId(), Close, 0);
        }
    }

    static inline int Waiting = 0;
    UINT_PTR Timer = 0;
};

} // namespace WindowDriver
