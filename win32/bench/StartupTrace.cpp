// The editor's start-up as the shipped program runs it (main.cpp's steps),
// watched through TStartupTrace's hooks. Ends at the first wait for input, as
// the start-up benchmark does, and writes the trace to the file given, or to
// trace.txt.
//   win32-startup-trace [FILE]

#include "bitmap/TBitmap.h"
#include "win32/TMainForm.h"
#include "win32/bench/TStartupTrace.h"
#include "win32/resource.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    StartupTrace::Begin();
    TMainForm::Register(instance);
    StartupTrace::Mark("classes registered (common controls, icons)");
    TMainForm mainForm(instance);
    StartupTrace::EndControls();
    StartupTrace::Mark("window and controls made, strip decoded");
    RECT listFrame {};
    const HWND list = mainForm.Control("TeamSelect");
    GetWindowRect(list, &listFrame);
    // An index of -1 asks for the closed selection field's height, and index 0 for a row of the
    // list.
    const auto fieldHeight = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const auto rowHeight = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    ShowWindow(mainForm.Handle(), showCommand);
    StartupTrace::Mark("shown");

    MSG message;
    for (;;) {
        // Peeking leaves the message queued for GetMessageW below. WM_PAINT counts as a waiting
        // message, so an empty queue means the pending paints are done and the program would now
        // block.
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            StartupTrace::Mark("first wait for input");
            break;
        }
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        // Taken after the fetch, so that only the handling of the message is timed.
        const double start = StartupTrace::Since();
        // A message the form has consumed must not be dispatched a second time.
        if (!mainForm.PreTranslateMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        StartupTrace::Dispatched(message, start);
    }

    // Decoding again after the loop keeps this cost out of the traced start-up. The timed span
    // takes in finding and loading the resource as well as the decoding.
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_BUILTIN_STRIP), RT_RCDATA);
    const TBitmap strip = DecodeBitmap({static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, found))),
                                           SizeofResource(instance, found)},
        272, 16);
    QueryPerformanceCounter(&after);

    char extra[256];
    // Ticks times 1000 over ticks per second gives milliseconds: 25,000 ticks at 10,000,000 per
    // second print as 2.50 ms.
    std::snprintf(extra, sizeof extra,
        "\nteam list: closed height %ld, selection field %d, rows %d\n"
        "built-in strip decoded again, warm: %.2f ms (%dx%d)\n",
        listFrame.bottom - listFrame.top, fieldHeight, rowHeight,
        static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart),
        strip.Width, strip.Height);
    // The whole command line is taken as one file name, spaces and quotes included.
    return StartupTrace::Write(commandLine && *commandLine ? commandLine : "trace.txt", extra) ? 0 : 1;
}
