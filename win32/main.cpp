#include "TMainForm.h"

#include <windows.h>

// The C runtime would expand wildcards in the command line, listing folders;
// the program reads no arguments at all.
extern "C" {
int _dowildcard = 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    TMainForm::Register(instance);
    TMainForm mainForm(instance);
    ShowWindow(mainForm.Handle(), showCommand);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (mainForm.PreTranslateMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
