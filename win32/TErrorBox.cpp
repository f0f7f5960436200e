#include "win32/TErrorBox.h"

#include "form/FailurePath.h"
#include "platform/WindowsText.h"
#include "win32/TAccessibleObject.h"

#include <algorithm>
#include <array>

namespace {

// The caption for the box shown when even the error box finds no memory,
// widened once here so that showing it allocates nothing.
constexpr auto FixedCaption = [] {
    std::array<wchar_t, MainFormWindow.Caption.size() + 1> caption {};
    for (std::size_t i = 0; i < MainFormWindow.Caption.size(); ++i)
        caption[i] = static_cast<unsigned char>(MainFormWindow.Caption[i]);
    return caption;
}();
static_assert(std::ranges::none_of(MainFormWindow.Caption, [](char c) { return static_cast<unsigned char>(c) > 0x7F; }),
    "the caption is widened byte by byte");

// The box is the system's: as it comes up, it is told what a screen reader
// should hear of it.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        AccessibleObject::AttachAlert(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class TBoxHook {
public:
    TBoxHook() : Hook(SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId())) {}
    ~TBoxHook()
    {
        if (Hook)
            UnhookWindowsHookEx(Hook);
    }
    TBoxHook(const TBoxHook&) = delete;
    TBoxHook& operator=(const TBoxHook&) = delete;

private:
    HHOOK Hook;
};

void ShowBox(HWND owner, const TErrorBoxContent& content)
{
    const HWND focus = GetFocus();
    const TBoxHook hook;
    MessageBoxW(owner, Utf16ShownFromUtf8(content.Text).c_str(), Utf16ShownFromUtf8(content.Caption).c_str(), MB_ICONERROR | MB_OK | MB_APPLMODAL);
    if (focus && IsWindow(focus) && GetFocus() != focus)
        SetFocus(focus);
}

// Showing the box needs memory too; without it, a fixed text still reaches the user.
void Report(HWND owner, const TErrorBoxContent& content) noexcept
{
    try {
        ShowBox(owner, content);
    } catch (...) {
        MessageBoxW(owner, L"Out of memory.", FixedCaption.data(), MB_ICONERROR | MB_OK | MB_APPLMODAL);
    }
}

} // namespace

void ShowErrorBox(HWND owner, const std::string& message)
{
    ShowBox(owner, ErrorBoxFor(message));
}

void RunHandler(HWND owner, const std::function<void()>& handler)
{
    RunEventHandler(handler, [owner](const TErrorBoxContent& content) { Report(owner, content); });
}
