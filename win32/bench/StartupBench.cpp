// Starts the editor, the same window made of stock controls and an empty
// window in turn, several rounds, and prints the time from process start to
// the first painted window (the program's first wait for input after its
// window is up) and the peak working set, with the editor's figures as
// ratios to the stock window's (the floor for this window) and to the empty
// window's, the goals beside them. Given the two latency programs, an image
// and the portraits' folder, then a team switch and a save from real input
// in each (TInputLatency), the goal of one frame beside them.
//   win32-startup-bench EDITOR STOCK EMPTY [ROUNDS [EDITOR-INPUT STOCK-INPUT ROM PORTRAITS]]

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double StartupGoal = 1.10;
constexpr double MemoryGoal = 1.10;
constexpr double SizeGoalKiB = 1024;
constexpr double FrameGoalMs = 16;
constexpr int LatencyRounds = 3;

struct TSample {
    double Milliseconds = 0;
    double PeakWorkingSetKiB = 0;
};

struct TFind {
    DWORD ProcessId;
    HWND Found = nullptr;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM data)
{
    auto& find = *reinterpret_cast<TFind*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == find.ProcessId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
        find.Found = window;
        return FALSE;
    }
    return TRUE;
}

bool Measure(const std::wstring& program, TSample& sample)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
            &process)) {
        std::fprintf(stderr, "cannot start %ls: error %lu\n", program.c_str(), GetLastError());
        return false;
    }
    // Idle for input only once the window's first paint has been handled.
    TFind find {process.dwProcessId};
    bool ready = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        if (WaitForInputIdle(process.hProcess, 50) == 0) {
            EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&find));
            if (find.Found) {
                ready = true;
                break;
            }
        }
        Sleep(1);
    }
    const auto end = std::chrono::steady_clock::now();
    PROCESS_MEMORY_COUNTERS memory {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    if (find.Found)
        PostMessageW(find.Found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!ready) {
        std::fprintf(stderr, "%ls showed no window\n", program.c_str());
        return false;
    }
    sample.Milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    sample.PeakWorkingSetKiB = static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
    return true;
}

struct TSummary {
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

TSummary Summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

double FileKiB(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / 1024.0;
}

// DLLs in the program's folder, which a release would have to ship with it.
int DllsBeside(const std::wstring& program)
{
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileW((folder + L"*.dll").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
        ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// The host's load average, as Wine sees the Linux file system.
std::string LoadAverage()
{
    const HANDLE file = CreateFileW(L"Z:\\proc\\loadavg", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
        nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "unknown";
    char text[64] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    std::string average(text, read);
    // The three averages only, not the task counts after them.
    std::size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field)
        end = average.find(' ', end + 1);
    return average.substr(0, end);
}

struct TProgram {
    const char* Name;
    std::wstring Path;
    std::vector<double> Ms;
    std::vector<double> KiB;
};

std::string Spread(const TSummary& summary, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, summary.Median, decimals, summary.Min, decimals,
        summary.Max);
    return text;
}

// One measure: each program's median and range, the ratio of the editor's
// median to the floor's, and the spread of the rounds' own ratios.
void PrintMeasure(const char* measure, int decimals, const TProgram& editor, const TProgram& floor,
    const std::vector<double> TProgram::*samples, double goal)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < (editor.*samples).size(); ++i)
        ratios.push_back((editor.*samples)[i] / (floor.*samples)[i]);
    const TSummary ours = Summarize(editor.*samples);
    const TSummary theirs = Summarize(floor.*samples);
    const TSummary pairs = Summarize(ratios);
    const double ratio = ours.Median / theirs.Median;
    char goalText[32] = "";
    if (goal > 0)
        std::snprintf(goalText, sizeof goalText, "<= %.2fx %s", goal, ratio <= goal ? "met" : "MISSED");
    std::printf("%-22s %-16s %-24s %-24s %5.2fx  %-18s %s\n", measure, floor.Name, Spread(ours, decimals).c_str(),
        Spread(theirs, decimals).c_str(), ratio, Spread(pairs, 2).c_str(), goalText);
}

// ---- What a user feels -------------------------------------------------------

struct TLatency {
    const char* Name;
    std::wstring Path;
    std::vector<double> Switch;
    std::vector<double> Save;
};

// One run of a latency program, its figures added; false, with the reason
// printed, when it failed.
bool FeelOnce(TLatency& program)
{
    wchar_t folder[MAX_PATH] = {};
    wchar_t output[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"lat", 0, output);
    std::wstring commandLine = L"\"" + program.Path + L"\" " + output;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(program.Path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &process)) {
        std::fprintf(stderr, "cannot start %ls: error %lu\n", program.Path.c_str(), GetLastError());
        return false;
    }
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    FILE* in = _wfopen(output, L"r");
    bool ok = in != nullptr;
    char line[256];
    std::size_t found = 0;
    while (in && std::fgets(line, sizeof line, in)) {
        double ms = 0;
        if (std::sscanf(line, "switch %lf", &ms) == 1)
            program.Switch.push_back(ms);
        else if (std::sscanf(line, "save %lf", &ms) == 1)
            program.Save.push_back(ms);
        else {
            std::fprintf(stderr, "%ls: %s", program.Path.c_str(), line);
            ok = false;
            continue;
        }
        ++found;
    }
    if (in)
        std::fclose(in);
    DeleteFileW(output);
    if (found == 0) {
        std::fprintf(stderr, "%ls gave no latencies\n", program.Path.c_str());
        ok = false;
    }
    return ok;
}

bool PrintLatencies(const wchar_t* editorPath, const wchar_t* stockPath, const wchar_t* rom, const wchar_t* portraits)
{
    SetEnvironmentVariableW(L"TARNWICK_BENCH_ROM", rom);
    SetEnvironmentVariableW(L"TARNWICK_BENCH_PORTRAITS", portraits);
    TLatency programs[] = {{"editor", editorPath, {}, {}}, {"stock controls", stockPath, {}, {}}};
    const std::string loadBefore = LoadAverage();
    for (int round = 0; round < LatencyRounds; ++round)
        for (int i = 0; i < 2; ++i)
            if (!FeelOnce(programs[(round + i) % 2]))
                return false;

    std::printf("\nWhat a user feels, %d runs of each in turn; load average %s before, %s after\n", LatencyRounds,
        loadBefore.c_str(), LoadAverage().c_str());
    std::printf("%-30s %-16s %-28s %5s  %s\n", "measure", "window", "median [min-max], ms", "n", "goal");
    const std::pair<const char*, std::vector<double> TLatency::*> measures[] = {
        {"team switch, key to painted", &TLatency::Switch}, {"save, click to write returned", &TLatency::Save}};
    for (const auto& [measure, samples] : measures) {
        for (const TLatency& program : programs) {
            const TSummary summary = Summarize(program.*samples);
            std::printf("%-30s %-16s %-28s %5zu  <= %.0f ms %s\n", measure, program.Name, Spread(summary, 2).c_str(),
                (program.*samples).size(), FrameGoalMs, summary.Median <= FrameGoalMs ? "met" : "MISSED");
        }
    }
    std::printf("Team switch: from SendInput of an arrow key on the team list until the fields and the picture\n"
                "have been painted and no paint is left; save: from SendInput of a click on \"Save Current\"\n"
                "until WriteFile returns. The stock window reads and writes the same 20 bytes with one\n"
                "ReadFile or WriteFile and shows the strip through LoadImage.\n");
    return true;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr,
            "usage: win32-startup-bench EDITOR STOCK EMPTY [ROUNDS [EDITOR-INPUT STOCK-INPUT ROM PORTRAITS]]\n");
        return 2;
    }
    TProgram editor {"editor", argv[1], {}, {}};
    TProgram stock {"stock controls", argv[2], {}, {}};
    TProgram empty {"empty window", argv[3], {}, {}};
    const int rounds = argc > 4 ? std::max(1, _wtoi(argv[4])) : 15;
    const std::string loadBefore = LoadAverage();

    // One warm-up each: the first start pays for loading the system's DLLs.
    TSample sample;
    for (TProgram* program : {&empty, &stock, &editor})
        if (!Measure(program->Path, sample))
            return 1;
    // Each round starts all three, in an order that turns with the rounds, so
    // that none always runs right after another.
    TProgram* const order[] = {&editor, &stock, &empty};
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 3; ++i) {
            TProgram& program = *order[(round + i) % 3];
            if (!Measure(program.Path, sample))
                return 1;
            program.Ms.push_back(sample.Milliseconds);
            program.KiB.push_back(sample.PeakWorkingSetKiB);
        }
    }

    std::printf("Windows edition, %d rounds of the three programs in turn; load average %s before, %s after\n",
        rounds, loadBefore.c_str(), LoadAverage().c_str());
    std::printf("%-22s %-16s %-24s %-24s %6s  %-18s %s\n", "measure", "beside", "editor median [min-max]",
        "beside median [min-max]", "ratio", "rounds' ratios", "goal");
    PrintMeasure("start-up to paint, ms", 1, editor, stock, &TProgram::Ms, StartupGoal);
    PrintMeasure("", 1, editor, empty, &TProgram::Ms, 0);
    PrintMeasure("peak working set, KiB", 0, editor, stock, &TProgram::KiB, MemoryGoal);
    PrintMeasure("", 0, editor, empty, &TProgram::KiB, 0);
    const double size = FileKiB(editor.Path);
    std::printf("%-22s %-16s %-24.0f %-24.0f %5.2fx  %-18s < %.0f KiB %s\n", "program size, KiB", stock.Name, size,
        FileKiB(stock.Path), size / FileKiB(stock.Path), "", SizeGoalKiB, size < SizeGoalKiB ? "met" : "MISSED");
    const int dlls = DllsBeside(editor.Path);
    std::printf("%-22s %-16s %-24d %-24s %6s  %-18s 0 %s\n", "DLLs beside the editor", "", dlls, "", "", "",
        dlls == 0 ? "met" : "MISSED");
    std::printf("Start-up: from CreateProcess until the program first waits for input with its window shown;\n"
                "peak working set at that moment. One warm-up start each before the rounds.\n");
    if (argc > 8 && !PrintLatencies(argv[5], argv[6], argv[7], argv[8]))
        return 1;
    return 0;
}
