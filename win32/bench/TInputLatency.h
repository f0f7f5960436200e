#pragma once

// Times what a user feels in a window of this thread, with input sent
// through SendInput, as the keyboard and mouse send it: the image named by
// TARNWICK_BENCH_ROM chosen through "Load Rom" (typed into the file dialog
// when one opens), then
//   switch MS  from sending an arrow key to the team list until the fields
//              and the picture have been painted and no paint is left
//   save MS    from sending a click on "Save Current" until WriteFile has
//              returned
// TARNWICK_BENCH_SWITCHES and TARNWICK_BENCH_SAVES of each (default 40, 20),
// one a line into the file `output`, or "error WHY" there on a failure.
// For the latency programs only; nothing shipped has it.

#include <windows.h>

#include <functional>
#include <vector>

namespace InputLatency {

struct TWindow {
    HWND Window = nullptr;
    HWND LoadRom = nullptr;
    HWND List = nullptr;
    HWND Save = nullptr;
    HWND Picture = nullptr;
    std::vector<HWND> Fields;
};

// Runs the window's message loop, each message offered to `take` first
// (true: it was handled), until the runs are done. 0 when they all were.
int Run(const TWindow& window, const wchar_t* output, const std::function<bool(MSG&)>& take);

} // namespace InputLatency
