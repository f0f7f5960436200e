#include "win32/TOpenRomDialog.h"

#include "error/TEditorError.h"
#include "form/TMainFormLayout.h"
#include "form/WindowRules.h"
#include "platform/WindowsText.h"
#include "win32/SystemLibrary.h"

#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr UINT ShowLastChosen = WM_APP + 1;
constexpr UINT_PTR DialogSubclassId = 1;

// The longest path the dialog may return: MAX_PATH less the closing NUL.
constexpr std::size_t MaxPathLength = MAX_PATH - 1;

struct THookData {
    HWND Active = nullptr;
    const std::wstring* Initial = nullptr;
    bool NameTooLong = false;
};

// The edit box a name box is made of, or the name box itself.
HWND EditInside(HWND box)
{
    if (const auto edit = reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETEDITCONTROL, 0, 0)))
        return edit;
    HWND found = nullptr;
    EnumChildWindows(box, [](HWND child, LPARAM result) -> BOOL {
        wchar_t name[8] = {};
        GetClassNameW(child, name, 8);
        if (lstrcmpiW(name, L"Edit") != 0)
            return TRUE;
        *reinterpret_cast<HWND*>(result) = child;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&found));
    return found ? found : box;
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int NameBoxId(HWND dialog)
{
    return GetDlgItem(dialog, cmb13) ? cmb13 : edt1;
}

// The length of the path the dialog makes of the name in its name box, as
// it puts the two together before it resolves "." and "..": a name with a
// drive stands alone, one from the root takes the folder's drive, any other
// follows the folder.
std::size_t JoinedLength(HWND dialog)
{
    const std::wstring name = TextOf(GetDlgItem(dialog, NameBoxId(dialog)));
    if (name.size() >= 2 && name[1] == L':')
        return name.size();
    constexpr std::size_t DriveLength = 2;
    if (!name.empty() && name[0] == L'\\')
        return DriveLength + name.size();
    auto folder = static_cast<int>(SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0)) - 1;
    if (folder < 0)
        folder = static_cast<int>(GetCurrentDirectoryW(0, nullptr)) - 1;
    return static_cast<std::size_t>(std::max(folder, 0)) + 1 + name.size();
}

// The dialog itself: a name that would make a longer path than the dialog
// may return is not handed to it, since Wine's dialog writes such a path
// past the end of its own buffer; the dialog is cancelled, and the caller
// reports the name.
LRESULT CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && JoinedLength(dialog) > MaxPathLength) {
            reinterpret_cast<THookData*>(data)->NameTooLong = true;
            return DefSubclassProc(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(dialog, FileDialogProc, DialogSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(dialog, message, wParam, lParam);
}

// The hook places the dialog once it has its size, horizontally centred on
// the monitor of the window that was active when it was opened, with a third
// of the remaining height above it; and it shows the whole path chosen last
// in the name box, where the dialog itself would keep only the file's name.
UINT_PTR CALLBACK PlacementHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto& options = *reinterpret_cast<const OPENFILENAMEW*>(lParam);
        SetWindowLongPtrW(hook, GWLP_USERDATA, static_cast<LONG_PTR>(options.lCustData));
        return 0;
    }
    if (message == ShowLastChosen) {
        // Posted from CDN_INITDONE: the dialog has settled its own name box by now.
        const HWND dialog = GetParent(hook);
        const auto& data = *reinterpret_cast<const THookData*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
        const int box = NameBoxId(dialog);
        SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(box), reinterpret_cast<LPARAM>(data.Initial->c_str()));
        // Selected whole, so that typing replaces it.
        if (const HWND edit = EditInside(GetDlgItem(dialog, box)))
            SendMessageW(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
        return 0;

    const HWND dialog = GetParent(hook);
    auto& data = *reinterpret_cast<THookData*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    if (!data.Initial->empty())
        PostMessageW(hook, ShowLastChosen, 0, 0);
    // Typing and pasting stop at the longest path; a longer one is refused when confirmed.
    if (const HWND edit = EditInside(GetDlgItem(dialog, NameBoxId(dialog))))
        SendMessageW(edit, EM_SETLIMITTEXT, MaxPathLength, 0);
    SetWindowSubclass(dialog, FileDialogProc, DialogSubclassId, reinterpret_cast<DWORD_PTR>(&data));
    const HWND active = data.Active;
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(active ? active : dialog, MONITOR_DEFAULTTONEAREST), &monitor))
        return 0;
    // The window's rectangle has its frame already.
    RECT frame;
    GetWindowRect(dialog, &frame);
    const RECT& area = monitor.rcMonitor;
    const TPoint corner = PlacedOnMonitor({area.left, area.top, area.right - area.left, area.bottom - area.top},
        frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(dialog, nullptr, corner.X, corner.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// The dialog's library is loaded when the dialog is first opened rather
// than with the program: it brings the shell and COM along, megabytes and
// tens of milliseconds that showing the window does not need.
struct TDialogLibrary {
    decltype(&GetOpenFileNameW) Open = nullptr;
    decltype(&CommDlgExtendedError) Error = nullptr;
    DWORD LoadError = 0;
};

const TDialogLibrary& DialogLibrary()
{
    static const TDialogLibrary library = [] {
        TDialogLibrary loaded;
        const HMODULE module = LoadSystemLibrary(L"comdlg32.dll");
        loaded.Open = LibraryFunction<decltype(&GetOpenFileNameW)>(module, "GetOpenFileNameW");
        loaded.Error = LibraryFunction<decltype(&CommDlgExtendedError)>(module, "CommDlgExtendedError");
        if (!loaded.Open || !loaded.Error)
            loaded.LoadError = GetLastError();
        return loaded;
    }();
    return library;
}

[[noreturn]] void ThrowDialogFailed(DWORD error)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
    throw TEditorError::DialogFailed(code);
}

} // namespace

bool TOpenRomDialog::Execute(HWND owner, std::string& path)
{
    std::array<wchar_t, MaxPathLength + 1> name {};
    NameBoxStart.Text().copy(name.data(), name.size() - 1);

    OPENFILENAMEW options {};
    options.lStructSize = sizeof options;
    options.hwndOwner = owner;
    // Description and pattern, each ended by a NUL, and one more NUL at the end.
    std::wstring filter = Utf16ShownFromUtf8(OpenRomDialog.FilterName);
    filter += L'\0';
    filter += Utf16ShownFromUtf8(OpenRomDialog.FilterPattern);
    filter += L'\0';
    options.lpstrFilter = filter.c_str();
    options.nFilterIndex = 1;
    options.lpstrFile = name.data();
    options.nMaxFile = static_cast<DWORD>(name.size());
    options.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    options.lpfnHook = PlacementHook;
    const HWND active = GetActiveWindow();
    THookData data {active ? active : owner, &NameBoxStart.Text()};
    options.lCustData = reinterpret_cast<LPARAM>(&data);

    const TDialogLibrary& library = DialogLibrary();
    if (!library.Open || !library.Error)
        ThrowDialogFailed(library.LoadError);
    if (!library.Open(&options)) {
        const DWORD error = library.Error();
        // A longer path than the buffer holds is no cancel: the name is reported.
        if (data.NameTooLong || error == FNERR_BUFFERTOOSMALL)
            throw TEditorError(TErrorKind::InvalidFilename);
        if (error != 0)
            ThrowDialogFailed(error);
        return false;
    }
    NameBoxStart.Confirmed(name.data());
    path = Utf8FromUtf16(NameBoxStart.Text());
    return true;
}

void TOpenRomDialog::StartFrom(const std::string& path)
{
    // A drop from the shell always names a path that converts.
    NameBoxStart.Confirmed(Utf16FromUtf8(path).value_or(std::wstring()));
}
