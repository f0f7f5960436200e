#include "win32/TMainForm.h"

#include "form/TMainFormLayout.h"
#include "platform/WindowsText.h"

#include <windows.h>

#include <exception>

// The C runtime would expand wildcards in the command line, listing folders;
// the program reads no arguments at all.
extern "C" {
int _dowildcard = 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    try {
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
    } catch (const std::exception& error) {
        // Only start-up can fail here (no window, no memory): say so rather than vanish.
        MessageBoxW(nullptr, Utf16ShownFromUtf8(error.what()).c_str(), Utf16ShownFromUtf8(MainFormWindow.Caption).c_str(),
            MB_ICONERROR | MB_OK | MB_TASKMODAL);
        return 1;
    }
}
