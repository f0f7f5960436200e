// Starts the editor and the minimal window alternately, several times each,
// and prints the time from process start to the first painted window (the
// program's first wait for input after its window is up) and the peak
// working set, with the editor's figures as ratios to the baseline's.
//   win32-startup-bench EDITOR MINIMAL [RUNS]

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double FileKiB(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / 1024.0;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: win32-startup-bench EDITOR MINIMAL [RUNS]\n");
        return 2;
    }
    const std::wstring editor = argv[1];
    const std::wstring minimal = argv[2];
    const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 7;

    // One warm-up each: the first start pays for loading the system's DLLs.
    TSample ignored;
    if (!Measure(minimal, ignored) || !Measure(editor, ignored))
        return 1;
    std::vector<double> editorTimes, minimalTimes, editorMemory, minimalMemory;
    for (int run = 0; run < runs; ++run) {
        TSample sample;
        if (!Measure(minimal, sample))
            return 1;
        minimalTimes.push_back(sample.Milliseconds);
        minimalMemory.push_back(sample.PeakWorkingSetKiB);
        if (!Measure(editor, sample))
            return 1;
        editorTimes.push_back(sample.Milliseconds);
        editorMemory.push_back(sample.PeakWorkingSetKiB);
    }

    const double editorTime = Median(editorTimes), minimalTime = Median(minimalTimes);
    const double editorPeak = Median(editorMemory), minimalPeak = Median(minimalMemory);
    std::printf("Windows edition beside a minimal Win32 window, medians of %d alternating runs\n", runs);
    std::printf("%-28s %12s %12s %8s\n", "", "editor", "minimal", "ratio");
    std::printf("%-28s %12.1f %12.1f %8.2f\n", "start-up to first paint, ms", editorTime, minimalTime,
        editorTime / minimalTime);
    std::printf("%-28s %12.0f %12.0f %8.2f\n", "peak working set, KiB", editorPeak, minimalPeak,
        editorPeak / minimalPeak);
    std::printf("%-28s %12.0f %12.0f %8.2f\n", "program size, KiB", FileKiB(editor), FileKiB(minimal),
        FileKiB(editor) / FileKiB(minimal));
    return 0;
}
