// The editor's window as the shipped program makes it (main.cpp's steps),
// driven by TInputLatency: a team switch and a save from real input, timed
// into the file named on the command line.
//   win32-input-latency FILE

#include "win32/TMainForm.h"
#include "win32/bench/TInputLatency.h"

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    TMainForm::Register(instance);
    TMainForm mainForm(instance);
    ShowWindow(mainForm.Handle(), showCommand);

    InputLatency::TWindow window;
    window.Window = mainForm.Handle();
    window.LoadRom = mainForm.Control("LoadRomButton");
    window.List = mainForm.Control("TeamSelect");
    window.Save = mainForm.Control("SaveCurrentButton");
    window.Picture = mainForm.Control("TeamAvatarsImage");
    for (int number = 1; number <= StatFieldCount; ++number)
        window.Fields.push_back(mainForm.FieldByNumber(number));
    return InputLatency::Run(window, commandLine && *commandLine ? commandLine : L"latency.txt",
        [&mainForm](MSG& message) { return mainForm.PreTranslateMessage(message); });
}
