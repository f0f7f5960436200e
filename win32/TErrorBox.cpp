#include "win32/TErrorBox.h"

#include "form/ErrorBoxText.h"
#include "form/TMainFormLayout.h"
#include "platform/WindowsText.h"

#include <exception>
#include <new>

void ShowErrorBox(HWND owner, const std::string& message)
{
    const HWND focus = GetFocus();
    MessageBoxW(owner, Utf16ShownFromUtf8(ErrorBoxText(message)).c_str(), Utf16ShownFromUtf8(MainFormWindow.Caption).c_str(), MB_ICONERROR | MB_OK | MB_APPLMODAL);
    if (focus && IsWindow(focus) && GetFocus() != focus)
        SetFocus(focus);
}

namespace {

// Showing the box needs memory too; without it, a fixed text still reaches the user.
void Report(HWND owner, const char* message) noexcept
{
    try {
        ShowErrorBox(owner, message);
    } catch (...) {
        MessageBoxW(owner, L"Out of memory.", L"Tarnwick Editor", MB_ICONERROR | MB_OK | MB_APPLMODAL);
    }
}

} // namespace

void RunHandler(HWND owner, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::bad_alloc&) {
        Report(owner, "Out of memory");
    } catch (const std::exception& error) {
        Report(owner, error.what());
    } catch (...) {
        Report(owner, "Unknown error");
    }
}
