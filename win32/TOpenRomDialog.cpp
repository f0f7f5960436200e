#include "TOpenRomDialog.h"

#include "TMainFormLayout.h"
#include "WideText.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <array>

namespace {

constexpr UINT ShowLastChosen = WM_APP + 1;

struct THookData {
    HWND Active = nullptr;
    const std::wstring* Initial = nullptr;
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
        const int box = GetDlgItem(dialog, cmb13) ? cmb13 : edt1;
        SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(box), reinterpret_cast<LPARAM>(data.Initial->c_str()));
        // Selected whole, so that typing replaces it.
        if (const HWND edit = EditInside(GetDlgItem(dialog, box)))
            SendMessageW(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
        return 0;

    const HWND dialog = GetParent(hook);
    const auto& data = *reinterpret_cast<const THookData*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    if (!data.Initial->empty())
        PostMessageW(hook, ShowLastChosen, 0, 0);
    const HWND active = data.Active;
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(active ? active : dialog, MONITOR_DEFAULTTONEAREST), &monitor))
        return 0;
    RECT frame;
    GetWindowRect(dialog, &frame);
    const RECT& area = monitor.rcMonitor;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
        area.top + (area.bottom - area.top - height) / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

} // namespace

bool TOpenRomDialog::Execute(HWND owner, std::string& path)
{
    // MAX_PATH: the dialog returns no longer path.
    std::array<wchar_t, MAX_PATH> name {};
    LastChosen.copy(name.data(), name.size() - 1);

    OPENFILENAMEW options {};
    options.lStructSize = sizeof options;
    options.hwndOwner = owner;
    // Description and pattern, each ended by a NUL, and one more NUL at the end.
    std::wstring filter = Widen(OpenRomDialog.FilterName);
    filter += L'\0';
    filter += Widen(OpenRomDialog.FilterPattern);
    filter += L'\0';
    options.lpstrFilter = filter.c_str();
    options.nFilterIndex = 1;
    options.lpstrFile = name.data();
    options.nMaxFile = static_cast<DWORD>(name.size());
    options.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    options.lpfnHook = PlacementHook;
    const HWND active = GetActiveWindow();
    THookData data {active ? active : owner, &LastChosen};
    options.lCustData = reinterpret_cast<LPARAM>(&data);

    if (!GetOpenFileNameW(&options))
        return false;
    LastChosen = name.data();
    path = Narrow(LastChosen);
    return true;
}
