/*
 * Gathers start-up timings in file-level containers and prints them as one text report. Begin
 * hooks the calling thread; from then on the hooks count sent messages, time the slow ones and
 * open a span for each control, while the caller's message loop adds its own figures through
 * Dispatched. Times share one clock, in milliseconds, and message counts share one running total,
 * so steps and spans can be compared directly. Nothing is locked, so the calls belong on the
 * hooked thread. EndControls has to come before Write, or the last control is printed with no
 * duration.
 */
#include "win32/bench/TStartupTrace.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

double Now()
{
    // Counter ticks per millisecond, worked out once on the first call. At 10,000,000 ticks a
    // second this is 10,000, so 25,000 ticks read as 2.5 ms.
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return static_cast<double>(value.QuadPart) / frequency;
}

// Milliseconds since the process was made: the counter at the first static
// constructor, less the wall-clock time the process had already run by then.
struct TClock {
    double FirstConstructor = Now();
    double ProcessAge = [] {
        FILETIME created, exited, kernel, user, now;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimePreciseAsFileTime(&now);
        // A FILETIME is a 64-bit count of 100 ns units split into two halves, hence 10,000 to the
        // millisecond: a difference of 250,000 is 25 ms.
        const auto ticks = [](FILETIME time) {
            return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        };
        return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
    }();

    // With a ProcessAge of 12 ms and the counter 30 ms past FirstConstructor, this gives 42 ms.
    double Since() const { return Now() - FirstConstructor + ProcessAge; }
};

// 101 is the earliest priority open to programs, so this is built before static objects of default
// priority and their constructors fall inside the measured time.
__attribute__((init_priority(101))) TClock Clock;

struct TStep {
    double At;
    std::string What;
    double WorkingSetKiB;
    // Sent messages so far: a measure of the work done that, unlike the
    // times, the load on the computer does not blur.
    long Messages;
};

// Both message fields hold values of MessageCount, so their difference is the number of messages
// sent during the span.
struct TSpan {
    double Start;
    double End;
    std::string What;
    long FirstMessage = 0;
    long LastMessage = 0;
};

std::vector<TStep> Steps;
std::vector<TSpan> Spans;
// Time inside the slow messages, by message and target class.
std::map<std::string, std::pair<int, double>> MessageTimes;
// The first window without a parent made after the hooks are set; null until then.
HWND MainWindow = nullptr;
// Index in Spans of the control still being timed. An index stays good when the vector grows,
// where a pointer would not. The largest value means none is open, as it fails every test against
// Spans.size().
std::size_t OpenControl = static_cast<std::size_t>(-1);
long MessageCount = 0;
// Every sent message, nested ones too, by message and target class.
std::map<std::string, int> MessageCounts;
std::map<std::string, std::pair<int, double>> DispatchTimes;

// The memory query runs before the clock is read, so its cost counts towards the time before this
// step.
void MarkStep(const std::string& what)
{
    PROCESS_MEMORY_COUNTERS memory {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    Steps.push_back({Clock.Since(), what, static_cast<double>(memory.WorkingSetSize) / 1024, MessageCount});
}

// Narrows by dropping the high bits, which keeps ASCII names intact. A name is cut at 63
// characters, and a failed lookup gives an empty string because the buffer starts zeroed.
std::string ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::string narrow;
    for (const wchar_t* at = name; *at; ++at)
        narrow += static_cast<char>(*at);
    return narrow;
}

// Also decides what is timed: ReturnHook skips a message for which this gives null, while CallHook
// still counts it under its number.
const char* SlowMessageName(UINT message)
{
    switch (message) {
    case CB_SETITEMHEIGHT:
        return "CB_SETITEMHEIGHT";
    case CB_GETITEMHEIGHT:
        return "CB_GETITEMHEIGHT";
    case CB_ADDSTRING:
        return "CB_ADDSTRING";
    case CB_SETCURSEL:
        return "CB_SETCURSEL";
    case WM_SETFONT:
        return "WM_SETFONT";
    case WM_MEASUREITEM:
        return "WM_MEASUREITEM";
    case WM_SIZE:
        return "WM_SIZE";
    case WM_WINDOWPOSCHANGED:
        return "WM_WINDOWPOSCHANGED";
    case WM_NCPAINT:
        return "WM_NCPAINT";
    case WM_ERASEBKGND:
        return "WM_ERASEBKGND";
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return "WM_CTLCOLOR*";
    case WM_DRAWITEM:
        return "WM_DRAWITEM";
    case WM_CREATE:
        return "WM_CREATE";
    case WM_NCCREATE:
        return "WM_NCCREATE";
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_SHOWWINDOW:
        return "WM_SHOWWINDOW";
    default:
        return nullptr;
    }
}

struct TOpenMessage {
    double Start;
    UINT Message;
    HWND Window;
    WPARAM WParam;
    LPARAM LParam;
    long CountAtStart;
};
// A stack of sent messages that have not returned yet, innermost last. CallHook pushes and
// ReturnHook pops, so the two must stay paired.
std::vector<TOpenMessage> OpenMessages;

LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        ++MessageCount;
        char id[16];
        std::snprintf(id, sizeof id, "0x%04X", sent.message);
        ++MessageCounts[std::string(SlowMessageName(sent.message) ? SlowMessageName(sent.message) : id) + " to "
            + ClassOf(sent.hwnd)];
        // Pushed last, so the naming and counting above stay out of this message's own time.
        // MessageCount already includes the message: if it is number 11 and sends two more, its
        // span runs from 11 to 13 and shows 2, the nested ones only.
        OpenMessages.push_back({Clock.Since(), sent.message, sent.hwnd, sent.wParam, sent.lParam, MessageCount});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ReturnHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The stack can be empty when a message that was under way before the hooks were set returns.
    if (code == HC_ACTION && !OpenMessages.empty()) {
        const TOpenMessage open = OpenMessages.back();
        OpenMessages.pop_back();
        // Only the outermost of nested calls of one kind counts.
        bool nested = false;
        // If a WM_SIZE of 5 ms contains another of 3 ms, the inner one is dropped and the total is
        // 5, not 8.
        for (const TOpenMessage& outer : OpenMessages)
            nested = nested || outer.Message == open.Message;
        if (const char* name = SlowMessageName(open.Message); name && !nested) {
            const double took = Clock.Since() - open.Start;
            auto& [count, total] = MessageTimes[std::string(name) + " to " + ClassOf(open.Window)];
            ++count;
            total += took;
            // Read on return because the window fills in itemHeight while handling the message;
            // the sender's structure is still there. The cast to int shows the selection field of
            // a combo box as -1.
            if (open.Message == WM_MEASUREITEM) {
                const auto& item = *reinterpret_cast<const MEASUREITEMSTRUCT*>(open.LParam);
                Spans.push_back({open.Start, open.Start + took,
                    "  WM_MEASUREITEM item " + std::to_string(static_cast<int>(item.itemID)) + ": height "
                        + std::to_string(item.itemHeight), open.CountAtStart, MessageCount});
            }
            if (open.Message == CB_SETITEMHEIGHT)
                Spans.push_back({open.Start, open.Start + took,
                    "  CB_SETITEMHEIGHT " + std::to_string(static_cast<int>(open.WParam)) + ", "
                        + std::to_string(static_cast<int>(open.LParam)), open.CountAtStart, MessageCount});
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Each control of the window opens a span that the next one closes.
LRESULT CALLBACK CreateHook(int code, WPARAM wParam, LPARAM lParam)
{
    // This arrives before the window gets WM_NCCREATE and WM_CREATE, so the work of creation falls
    // inside its span.
    if (code == HCBT_CREATEWND) {
        const auto window = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTW& create = *reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
        // Group boxes are of class Button, so their children count as controls too. Deeper
        // windows, such as the edit field inside a combo box, open no span and their time stays
        // with the control around them.
        const bool control = create.hwndParent
            && (create.hwndParent == MainWindow || ClassOf(create.hwndParent) == "Button");
        if (!create.hwndParent && !MainWindow)
            MainWindow = window;
        if (control || window == MainWindow) {
            const double now = Clock.Since();
            // One reading of the clock closes the old span and opens the new one, so no time is
            // lost between controls.
            if (OpenControl < Spans.size()) {
                Spans[OpenControl].End = now;
                Spans[OpenControl].LastMessage = MessageCount;
            }
            OpenControl = Spans.size();
            std::string name = ClassOf(window);
            // The name may be a resource number instead of a pointer, so that is ruled out before
            // it is read.
            if (create.lpszName && !IS_INTRESOURCE(create.lpszName) && *create.lpszName) {
                name += " \"";
                for (const wchar_t* at = create.lpszName; *at; ++at)
                    name += static_cast<char>(*at);
                name += '"';
            }
            Spans.push_back({now, now, name, MessageCount, MessageCount});
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Resets the index, so a second call changes nothing.
void CloseControlSpan()
{
    if (OpenControl < Spans.size()) {
        Spans[OpenControl].End = Clock.Since();
        Spans[OpenControl].LastMessage = MessageCount;
    }
    OpenControl = static_cast<std::size_t>(-1);
}

// The modules loaded by the first wait for input: each is mapped and started
// before WinMain, and adds to the working set.
void WriteModules(FILE* out)
{
    HMODULE modules[256];
    DWORD bytes = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes))
        return;
    std::fprintf(out, "\nmodules loaded, image size\n");
    // The call reports the bytes needed, which can exceed the array. With 8-byte handles, 300
    // modules give 2400 bytes, and the second test stops at 256.
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 256; ++i) {
        wchar_t name[MAX_PATH] = {};
        GetModuleBaseNameW(GetCurrentProcess(), modules[i], name, MAX_PATH);
        MODULEINFO info {};
        GetModuleInformation(GetCurrentProcess(), modules[i], &info, sizeof info);
        std::fprintf(out, "%8lu KiB  %ls\n", info.SizeOfImage / 1024, name);
    }
}

} // namespace

namespace StartupTrace {

double Since()
{
    return Clock.Since();
}

void Begin()
{
    // Room taken ahead keeps reallocation out of the timings until these sizes are passed.
    Steps.reserve(64);
    Spans.reserve(256);
    OpenMessages.reserve(256);
    // Placed at the age recorded by Clock; memory and messages were not measured then, so both are
    // zero.
    Steps.push_back({Clock.ProcessAge, "first static constructor (C runtime started)", 0, 0});
    MarkStep("WinMain");
    const DWORD thread = GetCurrentThreadId();
    SetWindowsHookExW(WH_CBT, CreateHook, nullptr, thread);
    SetWindowsHookExW(WH_CALLWNDPROC, CallHook, nullptr, thread);
    SetWindowsHookExW(WH_CALLWNDPROCRET, ReturnHook, nullptr, thread);
    MarkStep("hooks set");
}

void Mark(const std::string& what)
{
    MarkStep(what);
}

void EndControls()
{
    CloseControlSpan();
}

// `start` must be a value of Since() taken just before the dispatch. Dispatched messages are
// posted ones, which the sent-message hooks do not see.
void Dispatched(const MSG& message, double start)
{
    char name[32];
    std::snprintf(name, sizeof name, message.message == WM_PAINT ? "WM_PAINT" : "message 0x%04X", message.message);
    auto& [count, total] = DispatchTimes[std::string(name) + " to " + ClassOf(message.hwnd)];
    ++count;
    total += Clock.Since() - start;
}

bool Write(const char* path, const std::string& extra)
{
    FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    std::fprintf(out, "steps, ms since the process was made; the working set and the messages sent by then\n");
    for (const TStep& step : Steps)
        std::fprintf(out, "%9.2f  %-48s %8.0f KiB %6ld\n", step.At, step.What.c_str(), step.WorkingSetKiB,
            step.Messages);
    // Passed as an argument, not as the format, so percent signs in it print unchanged.
    std::fprintf(out, "%s", extra.c_str());
    std::fprintf(out, "\nthe window and each control, made with everything done to it until the next\n"
                      "(the messages counted include those sent to it by the system)\n");
    for (const TSpan& span : Spans)
        std::fprintf(out, "%9.2f  %7.2f ms %5ld messages  %s\n", span.Start, span.End - span.Start,
            span.LastMessage - span.FirstMessage, span.What.c_str());
    std::fprintf(out, "\nsent messages (outermost), count and total ms\n");
    for (const auto& [name, figures] : MessageTimes)
        std::fprintf(out, "%5d  %8.2f  %s\n", figures.first, figures.second, name.c_str());
    std::vector<std::pair<int, std::string>> counts;
    for (const auto& [name, count] : MessageCounts)
        counts.push_back({count, name});
    // Sorting through reverse iterators puts the largest first: 3, 7, 5 becomes 7, 5, 3. Equal
    // counts come in reverse order of name.
    std::sort(counts.rbegin(), counts.rend());
    std::fprintf(out, "\nall sent messages, nested ones too, the most frequent\n");
    for (std::size_t i = 0; i < counts.size() && i < 25; ++i)
        std::fprintf(out, "%5d  %s\n", counts[i].first, counts[i].second.c_str());
    std::fprintf(out, "\ndispatched until the first wait, count and total ms\n");
    for (const auto& [name, figures] : DispatchTimes)
        std::fprintf(out, "%5d  %8.2f  %s\n", figures.first, figures.second, name.c_str());
    WriteModules(out);
    std::fclose(out);
    return true;
}

} // namespace StartupTrace
