// The real program read as a screen reader reads it: from this process,
// through MSAA, its objects handed across by the system.

#include "form/AccessibleNames.h"
#include "form/TMainFormLayout.h"
#include "platform/WindowsText.h"
#include "stats/TeamTable.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Written out: the IID_IAccessible of mingw's static libraries is another ID.
constexpr GUID AccessibleId = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::wstring ProgramPath;

// Runs this thread's messages, which bring the other process's events, until
// `done` holds or `limit` has passed.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Asked of the window itself: GetWindowText would give another process's
// window its caption as made, not its text.
std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A visible top-level window of `process` of class `className`, or null.
HWND WindowOf(DWORD process, const std::wstring& className)
{
    struct TSearch {
        DWORD Process;
        const std::wstring* Class;
        HWND Found = nullptr;
    } search {process, &className};
    EnumWindows([](HWND window, LPARAM data) -> BOOL {
        auto& state = *reinterpret_cast<TSearch*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != state.Process || !IsWindowVisible(window) || ClassOf(window) != *state.Class)
            return TRUE;
        state.Found = window;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// What a screen reader hears of a window's client area.
struct TAccessibleView {
    bool Found = false;
    std::wstring Name;
    LONG Role = 0;
    std::wstring Value;
    std::wstring Description;
};

std::wstring Taken(BSTR text)
{
    std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

TAccessibleView Read(HWND window)
{
    TAccessibleView view;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), AccessibleId,
            reinterpret_cast<void**>(&object))) || !object)
        return view;
    view.Found = true;
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK)
        view.Name = Taken(text);
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK)
        view.Value = Taken(text);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK)
        view.Description = Taken(text);
    VARIANT role {};
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        view.Role = role.lVal;
    VariantClear(&role);
    object->Release();
    return view;
}

// The roles a screen reader is to hear, by the kind of control.
const std::map<TControlKind, LONG> ExpectedRoles = {
    {TControlKind::GroupBox, ROLE_SYSTEM_GROUPING},
    {TControlKind::Label, ROLE_SYSTEM_STATICTEXT},
    {TControlKind::DropDownList, ROLE_SYSTEM_COMBOBOX},
    {TControlKind::PushButton, ROLE_SYSTEM_PUSHBUTTON},
    {TControlKind::Picture, ROLE_SYSTEM_GRAPHIC},
    {TControlKind::SpinField, ROLE_SYSTEM_SPINBUTTON},
};

// The program's events of one kind, as this process hears them.
class TEventWatch {
public:
    TEventWatch(DWORD event, DWORD process)
    {
        Current = this;
        Hook = SetWinEventHook(event, event, nullptr, &Heard, process, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~TEventWatch()
    {
        if (Hook)
            UnhookWinEvent(Hook);
        Current = nullptr;
    }
    TEventWatch(const TEventWatch&) = delete;
    TEventWatch& operator=(const TEventWatch&) = delete;

    bool Hooked() const { return Hook != nullptr; }
    bool HeardFrom(HWND window) const
    {
        for (const HWND heard : Windows)
            if (heard == window)
                return true;
        return false;
    }

private:
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
    {
        if (Current && object == OBJID_CLIENT && child == CHILDID_SELF)
            Current->Windows.push_back(window);
    }

    static inline TEventWatch* Current = nullptr;
    HWINEVENTHOOK Hook = nullptr;
    std::vector<HWND> Windows;
};

// The names of the modules `process` has loaded, in lower case.
std::vector<std::wstring> ModulesOf(HANDLE process)
{
    std::vector<HMODULE> modules(512);
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
        return {};
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::vector<std::wstring> names;
    for (const HMODULE module : modules) {
        wchar_t name[MAX_PATH] = {};
        GetModuleBaseNameW(process, module, name, MAX_PATH);
        std::wstring lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
        names.push_back(lower);
    }
    return names;
}

bool Holds(const std::vector<std::wstring>& modules, const std::wstring& name)
{
    return std::find(modules.begin(), modules.end(), name) != modules.end();
}

// A ROM image whose team records hold 1, 2, 3, ... from team 0's first byte on.
std::filesystem::path WriteImage(const std::filesystem::path& folder)
{
    TBytes bytes(32768, 0xEE);
    for (std::size_t i = 0; i < RecordSize * TeamCount; ++i)
        bytes[static_cast<std::size_t>(TeamOffset(0)) + i] = static_cast<std::uint8_t>(i + 1);
    const auto path = folder / "image.gb";
    WriteBytes(path, bytes);
    return path;
}

class AccessibleTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ProgramPath.empty()) << "usage: win32_accessible_tree_tests PROGRAM";
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + ProgramPath + L"\"";
        ASSERT_TRUE(CreateProcessW(ProgramPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &Process))
            << "cannot start " << Utf8FromUtf16(ProgramPath);
        CloseHandle(Process.hThread);
        ASSERT_TRUE(PumpUntil([&] { return (Window = WindowOf(Process.dwProcessId, L"TMainForm")) != nullptr; }))
            << "the window did not come";
        FindControls();
    }

    void TearDown() override
    {
        if (!Process.hProcess)
            return;
        // An error box left open would keep the window from closing.
        if (const HWND box = WindowOf(Process.dwProcessId, L"#32770"))
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        if (Window)
            PostMessageW(Window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(Process.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(Process.hProcess, 1);
        CloseHandle(Process.hProcess);
        CoUninitialize();
    }

    // Each control of the table by its place in its parent.
    void FindControls()
    {
        for (const TControlLayout& entry : MainFormControls) {
            const HWND parent = entry.Parent.empty() ? Window : Controls[std::string(entry.Parent)];
            for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT rect;
                GetWindowRect(child, &rect);
                MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
                if (rect.left == entry.Bounds.Left && rect.top == entry.Bounds.Top)
                    Controls[std::string(entry.Name)] = child;
            }
            ASSERT_NE(Controls[std::string(entry.Name)], nullptr) << "no control at " << entry.Name << "'s place";
        }
    }

    HWND Control(std::string_view name) { return Controls[std::string(name)]; }
    HWND Field(int number) { return Control(StatFieldName(number)); }
    HWND EditOf(int number) { return GetWindow(Field(number), GW_CHILD); }

    // Clicks "Load Rom" and confirms `path` in the file dialog.
    void Choose(const std::filesystem::path& path)
    {
        PostMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            dialog = WindowOf(Process.dwProcessId, L"#32770");
            return dialog && GetDlgItem(dialog, cmb13);
        })) << "no file dialog";
        // Settled: its own start-up sets the name box too.
        PumpUntil([] { return false; }, 300ms);
        SetDlgItemTextW(dialog, cmb13, path.wstring().c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) << "the file dialog stayed";
    }

    TTempFolder Folder;
    PROCESS_INFORMATION Process {};
    HWND Window = nullptr;
    std::map<std::string, HWND> Controls;
};

TEST_F(AccessibleTreeTest, EveryControlSaysItsNameRoleAndValue)
{
    for (const TControlLayout& entry : MainFormControls) {
        SCOPED_TRACE(std::string(entry.Name));
        const TAccessibleView view = Read(Control(entry.Name));
        ASSERT_TRUE(view.Found);
        EXPECT_EQ(Utf8FromUtf16(view.Name), AccessibleName(entry));
        EXPECT_EQ(view.Role, ExpectedRoles.at(entry.Kind));
        if (entry.Kind == TControlKind::SpinField) {
            EXPECT_EQ(view.Value, L"0");
        }
        if (entry.Kind == TControlKind::DropDownList) {
            EXPECT_EQ(view.Value, L"Nekketsu");
        }
    }
    // The few that the rule spells out, as a user hears them.
    struct TSpoken {
        std::string_view Control;
        std::wstring Name;
    };
    const TSpoken spoken[] = {
        {"StatsEdit1", L"HP, member 1"},
        {"StatsEdit7", L"Speed, member 2"},
        {"StatsEdit20", L"Defence, member 5"},
        {"TeamSelect", L"Team Select:"},
        {"TeamAvatarsImage", L"Team portraits"},
        {"LoadRomButton", L"Load Rom"},
        {"SaveCurrentButton", L"Save Current"},
    };
    for (const TSpoken& row : spoken)
        EXPECT_EQ(Read(Control(row.Control)).Name, row.Name) << row.Control;
}

// The edit box in a field, where the keyboard focus goes, is the field itself.
TEST_F(AccessibleTreeTest, FieldsEditBoxSaysWhatItsFieldSays)
{
    for (int number = 1; number <= StatFieldCount; ++number) {
        SCOPED_TRACE(number);
        const HWND edit = EditOf(number);
        ASSERT_EQ(ClassOf(edit), L"Edit");
        const TAccessibleView view = Read(edit);
        EXPECT_EQ(Utf8FromUtf16(view.Name), StatFieldAccessibleName(number));
        EXPECT_EQ(view.Role, ROLE_SYSTEM_SPINBUTTON);
        EXPECT_EQ(view.Value, L"0");
    }
}

TEST_F(AccessibleTreeTest, LoadedValuesAreReadAndAChangeIsAnnounced)
{
    // Read before the file dialog is first opened, too: the dialog works on
    // in the thread that now serves screen readers.
    EXPECT_EQ(Read(Field(1)).Value, L"0");
    ASSERT_NO_FATAL_FAILURE(Choose(WriteImage(Folder.Path)));
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Field(20)) == L"20"; })) << "not loaded";
    for (int number = 1; number <= StatFieldCount; ++number)
        EXPECT_EQ(Read(Field(number)).Value, std::to_wstring(number)) << number;

    TEventWatch changes(EVENT_OBJECT_VALUECHANGE, Process.dwProcessId);
    ASSERT_TRUE(changes.Hooked());
    // Up in the first field, as the keyboard delivers it.
    PostMessageW(EditOf(1), WM_KEYDOWN, VK_UP, 1);
    PostMessageW(EditOf(1), WM_KEYUP, VK_UP, 0xC0000001);
    EXPECT_TRUE(PumpUntil([&] { return changes.HeardFrom(EditOf(1)); })) << "no value change announced";
    EXPECT_TRUE(changes.HeardFrom(Field(1)));
    EXPECT_EQ(Read(EditOf(1)).Value, L"2");
    EXPECT_EQ(Read(Field(1)).Value, L"2");
    EXPECT_FALSE(changes.HeardFrom(Field(2))) << "only the field that changed";

    // The list's value is the team shown.
    SendMessageW(Control("TeamSelect"), CB_SETCURSEL, 2, 0);
    EXPECT_EQ(Read(Control("TeamSelect")).Value, L"Reihou");
}

// The window comes up without what only a screen reader or a drop needs.
TEST_F(AccessibleTreeTest, LibrariesForScreenReadersAndDropsWaitUntilAsked)
{
    const std::vector<std::wstring> atStart = ModulesOf(Process.hProcess);
    ASSERT_TRUE(Holds(atStart, L"user32.dll")) << "the program's modules cannot be read";
    for (const wchar_t* name : {L"oleacc.dll", L"shell32.dll"})
        EXPECT_FALSE(Holds(atStart, name)) << Utf8FromUtf16(name) << " at start";
    EXPECT_EQ(Read(Control("LoadRomButton")).Name, L"Load Rom");
    EXPECT_TRUE(Holds(ModulesOf(Process.hProcess), L"oleacc.dll"));
}

TEST_F(AccessibleTreeTest, ErrorBoxIsAnAlertWithItsCaptionAndMessage)
{
    TEventWatch alerts(EVENT_SYSTEM_ALERT, Process.dwProcessId);
    ASSERT_TRUE(alerts.Hooked());
    ASSERT_NO_FATAL_FAILURE(Choose(Folder.Path / "missing.gb"));
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        box = WindowOf(Process.dwProcessId, L"#32770");
        return box && alerts.HeardFrom(box);
    })) << "no alert announced";
    const TAccessibleView view = Read(box);
    EXPECT_EQ(view.Role, ROLE_SYSTEM_ALERT);
    EXPECT_EQ(view.Name, L"Tarnwick Editor");
    EXPECT_EQ(view.Description, L"File not found.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box); }));
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        // Under Wine the Unix root is drive Z:.
        ProgramPath = Utf16ShownFromUtf8(argv[1]);
        if (!ProgramPath.empty() && ProgramPath.front() == L'/')
            ProgramPath = L"Z:" + ProgramPath;
        for (wchar_t& c : ProgramPath)
            c = c == L'/' ? L'\\' : c;
    }
    return RUN_ALL_TESTS();
}
