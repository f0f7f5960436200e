#include "tests/win32/WindowDriver.h"

#include "tests/support/CaseName.h"
#include "tests/support/PathText.h"

#include "win32/TImageBox.h"
#include "form/TMainFormLayout.h"
#include "win32/TSpinEdit.h"
#include "stats/TEditorActions.h"
#include "stats/TeamTable.h"
#include "platform/WindowsText.h"
#include "platform/SystemReason.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <imm.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

using namespace WindowDriver;

namespace {

// The texts of a message box's static controls but its icon.
std::wstring BoxText(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            text += TextOf(child);
    }
    return text;
}

// A ROM image in `folder` whose team records hold 1, 2, 3, ... from team 0's
// first byte on.
std::filesystem::path WriteImage(const std::filesystem::path& folder, std::size_t size = 32768)
{
    std::vector<unsigned char> bytes(size, 0xEE);
    for (std::size_t i = 0; i < RecordSize * TeamCount && TeamOffset(0) + i < size; ++i)
        bytes[static_cast<std::size_t>(TeamOffset(0)) + i] = static_cast<unsigned char>(i + 1);
    const auto path = folder / "image.gb";
    WriteBytes(path, bytes);
    return path;
}

// Byte 0 of each team's record is 20 * team + 1, so StatsEdit1 names the team loaded.
int LoadedTeam(const TMainForm& form)
{
    return (std::stoi(form.FieldText(1)) - 1) / 20;
}

// Clicks "Load Rom" and confirms `path` in the file dialog.
void LoadRomInto(TMainForm& form, const std::filesystem::path& path)
{
    TModalAction choose([&](HWND dialog) {
        SetDlgItemTextW(dialog, cmb13, path.wstring().c_str());
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(form.Control("LoadRomButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(choose.Done());
    Pump(30ms);
}

// Shows the window and waits until it is active with the focus in it.
void ShowActive(const TMainForm& form)
{
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle() && GetFocus(); }));
    Pump(50ms);
}

class MainFormWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TMainForm::Register(GetModuleHandleW(nullptr)); }

    void SetUp() override
    {
        Form = std::make_unique<TMainForm>(GetModuleHandleW(nullptr));
        PumpedForm = Form.get();
        ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
    }

    void TearDown() override
    {
        Form.reset();
        PumpedForm = nullptr;
        Pump(20ms);
    }

    HWND Control(std::string_view name) const
    {
        const HWND control = Form->Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    HWND Edit(int number) const { return SpinEdit::EditBox(Form->FieldByNumber(number)); }

    void EnableAll()
    {
        Form->SetTeamSelectEnabled(true);
        Form->SetSaveCurrentEnabled(true);
        for (int number = 1; number <= StatFieldCount; ++number)
            Form->SetFieldEnabled(number, true);
    }

    std::filesystem::path MakeImage(std::size_t size = 32768) { return WriteImage(Folder.Path, size); }

    void LoadRom(const std::filesystem::path& path) { LoadRomInto(*Form, path); }

    TDialogWatchdog Watchdog;
    std::unique_ptr<TMainForm> Form;
    TTempFolder Folder;
};

// Every control stands where the window table puts it, in its parent.
TEST_F(MainFormWindowTest, ControlsStandAsTheTableSays)
{
    for (const TControlLayout& entry : MainFormControls) {
        SCOPED_TRACE(std::string(entry.Name));
        const HWND control = Control(entry.Name);
        const HWND parent = entry.Parent.empty() ? Form->Handle() : Control(entry.Parent);
        EXPECT_EQ(GetParent(control), parent);
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, entry.Bounds.Left);
        EXPECT_EQ(rect.top, entry.Bounds.Top);
        if (entry.Kind == TControlKind::Label) {
            // At least the table's size; LabelsFitTheirCaptions checks the rest.
            EXPECT_GE(rect.right - rect.left, entry.Bounds.Width);
            EXPECT_GE(rect.bottom - rect.top, entry.Bounds.Height);
        } else {
            EXPECT_EQ(rect.right - rect.left, entry.Bounds.Width);
            EXPECT_EQ(rect.bottom - rect.top, entry.Bounds.Height);
        }
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, entry.Enabled);

        switch (entry.Kind) {
        case TControlKind::GroupBox:
        case TControlKind::Label:
        case TControlKind::PushButton:
        case TControlKind::SpinField:
            EXPECT_EQ(TextOf(control), Utf16ShownFromUtf8(entry.Caption));
            break;
        case TControlKind::DropDownList: {
            EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
            ASSERT_EQ(SendMessageW(control, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(entry.Items.size()));
            for (std::size_t i = 0; i < entry.Items.size(); ++i) {
                wchar_t item[32] = {};
                SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                EXPECT_EQ(std::wstring(item), Utf16ShownFromUtf8(entry.Items[i]));
            }
            EXPECT_EQ(SendMessageW(control, CB_GETCURSEL, 0, 0), entry.SelectedItem);
            EXPECT_EQ(SendMessageW(control, CB_GETITEMHEIGHT, 0, 0), ListItemHeight);
            break;
        }
        case TControlKind::Picture:
            break;
        }
    }
}

// The caption's size as the label's own font draws it.
SIZE DrawnCaptionSize(HWND label)
{
    const std::wstring caption = TextOf(label);
    const HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT needed {0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return {needed.right, needed.bottom};
}

// Under Wine the face that stands in for "MS Sans Serif" is 12 px high at
// 96 dpi's -11 px and 19 px at 144 dpi's -17 px: the window grows by 19/12
// there, each edge rounded on its own (353 x 298 becomes 559 x 472).
constexpr int StandInTextHeightAt96Dpi = 12;
constexpr int StandInTextHeightAt144Dpi = 19;

int At144Dpi(int pixels)
{
    return MulDiv(pixels, StandInTextHeightAt144Dpi, StandInTextHeightAt96Dpi);
}

// A label whose caption needs more room than the table gives, as a stand-in
// font's may, grows to fit it, keeping its left and top; one that fits keeps
// the table's size. Checked at 96 dpi and after a move to 144 dpi.
void ExpectLabelsFitTheirCaptions(const TMainForm& form, int dpi)
{
    const auto scale = [dpi](int pixels) { return dpi == 144 ? At144Dpi(pixels) : pixels; };
    for (const TControlLayout& entry : MainFormControls) {
        if (entry.Kind != TControlKind::Label)
            continue;
        SCOPED_TRACE(std::string(entry.Name) + " at " + std::to_string(dpi) + " dpi");
        const HWND label = form.Control(entry.Name);
        ASSERT_NE(label, nullptr);
        RECT rect;
        GetWindowRect(label, &rect);
        MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&rect), 2);
        const SIZE needed = DrawnCaptionSize(label);
        const int tableWidth = scale(entry.Bounds.Left + entry.Bounds.Width) - scale(entry.Bounds.Left);
        const int tableHeight = scale(entry.Bounds.Top + entry.Bounds.Height) - scale(entry.Bounds.Top);
        EXPECT_GT(needed.cx, 0);
        EXPECT_EQ(rect.left, scale(entry.Bounds.Left));
        EXPECT_EQ(rect.top, scale(entry.Bounds.Top));
        EXPECT_GE(rect.right - rect.left, needed.cx);
        EXPECT_GE(rect.bottom - rect.top, needed.cy);
        // Grown no further than the caption's ink can reach.
        EXPECT_LE(rect.right - rect.left, std::max<int>(tableWidth, needed.cx + 2));
        EXPECT_EQ(rect.bottom - rect.top, std::max<int>(tableHeight, needed.cy));
        if (needed.cx <= tableWidth) {
            EXPECT_EQ(rect.right - rect.left, tableWidth);
        }
    }
}

TEST_F(MainFormWindowTest, LabelsFitTheirCaptions)
{
    ExpectLabelsFitTheirCaptions(*Form, 96);
    RECT suggested;
    GetWindowRect(Form->Handle(), &suggested);
    SendMessageW(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ExpectLabelsFitTheirCaptions(*Form, 144);
}

TEST_F(MainFormWindowTest, WindowIsFixedCentredAndDrawnInTheTablesFont)
{
    const HWND window = Form->Handle();
    EXPECT_EQ(TextOf(window), Utf16ShownFromUtf8(MainFormWindow.Caption));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, MainFormWindow.ClientWidth);
    EXPECT_EQ(client.bottom, MainFormWindow.ClientHeight);

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0u);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0u);

    // Centred on all monitors together, frame included.
    RECT frame;
    GetWindowRect(window, &frame);
    const int desktopCentreX = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2;
    const int desktopCentreY = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2;
    EXPECT_NEAR((frame.left + frame.right) / 2, desktopCentreX, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, desktopCentreY, 1);

    const auto font = reinterpret_cast<HFONT>(SendMessageW(Control("LoadRomButton"), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logFont {};
    GetObjectW(font, sizeof logFont, &logFont);
    EXPECT_EQ(std::wstring(logFont.lfFaceName), Utf16ShownFromUtf8(MainFormWindow.FontName));
    EXPECT_EQ(logFont.lfHeight, MainFormWindow.FontHeight);
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
    EXPECT_FALSE(logFont.lfItalic || logFont.lfUnderline || logFont.lfStrikeOut);
    for (const TControlLayout& entry : MainFormControls) {
        if (entry.Kind != TControlKind::Picture) {
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Control(entry.Name), WM_GETFONT, 0, 0)), font) << entry.Name;
        }
    }
}

// On a screen of another dpi the font follows the dpi and every control the
// font's text height.
TEST_F(MainFormWindowTest, MovingToAScreenOfAnotherDpiScalesTheWholeWindow)
{
    RECT suggested;
    GetWindowRect(Form->Handle(), &suggested);
    SendMessageW(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    const auto font = reinterpret_cast<HFONT>(SendMessageW(Control("LoadRomButton"), WM_GETFONT, 0, 0));
    LOGFONTW logFont {};
    GetObjectW(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfHeight, -17);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(metrics.tmHeight, StandInTextHeightAt144Dpi) << "another stand-in font: the numbers below are its";

    for (const TControlLayout& entry : MainFormControls) {
        SCOPED_TRACE(std::string(entry.Name));
        const HWND control = Control(entry.Name);
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, At144Dpi(entry.Bounds.Left));
        EXPECT_EQ(rect.top, At144Dpi(entry.Bounds.Top));
        if (entry.Kind == TControlKind::Label) {
            EXPECT_GE(rect.right, At144Dpi(entry.Bounds.Left + entry.Bounds.Width));
            EXPECT_GE(rect.bottom, At144Dpi(entry.Bounds.Top + entry.Bounds.Height));
        } else {
            EXPECT_EQ(rect.right, At144Dpi(entry.Bounds.Left + entry.Bounds.Width));
            EXPECT_EQ(rect.bottom, At144Dpi(entry.Bounds.Top + entry.Bounds.Height));
        }
    }
    RECT client;
    GetClientRect(Form->Handle(), &client);
    EXPECT_EQ(client.right, 559);
    EXPECT_EQ(client.bottom, 472);
    // The arrow pair grows with the field: 15 px become 24.
    const HWND field = Form->FieldByNumber(1);
    RECT fieldClient, edit;
    GetClientRect(field, &fieldClient);
    GetWindowRect(Edit(1), &edit);
    EXPECT_EQ(fieldClient.right - (edit.right - edit.left), 24);
}

// The program's first icon group holds the four sizes of the committed icon.
TEST_F(MainFormWindowTest, ProgramIconHasItsFourSizes)
{
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i)
        sizes.push_back(directory[6 + 14 * i]);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int> {16, 24, 32, 48}));
}

TEST_F(MainFormWindowTest, StartsWithOnlyLoadRomUsableAndFocused)
{
    EXPECT_EQ(GetFocus(), Control("LoadRomButton"));
    EXPECT_FALSE(IsWindowEnabled(Control("TeamSelect")));
    EXPECT_FALSE(IsWindowEnabled(Control("SaveCurrentButton")));
    for (int number = 1; number <= StatFieldCount; ++number) {
        EXPECT_EQ(Form->FieldText(number), "0");
        EXPECT_FALSE(IsWindowEnabled(Form->FieldByNumber(number)));
        EXPECT_FALSE(IsWindowEnabled(Edit(number)));
    }
    EXPECT_EQ(Form->TeamText(), "Nekketsu");
    EXPECT_EQ(Form->TeamIndex(), 0);

    // The built-in strip, from the program's resources.
    const TBitmap& strip = ImageBox::Bitmap(Control("TeamAvatarsImage"));
    EXPECT_EQ(strip.Width, 272);
    EXPECT_EQ(strip.Height, 16);
    EXPECT_EQ(strip.TransparentColor & 0xFFFFFFu, 0xF5F5F5u);

    // Tab has nowhere else to go.
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Control("LoadRomButton"));
}

// The strip is drawn unscaled from the top-left, and where it has its
// transparent colour the group box's face shows through.
TEST_F(MainFormWindowTest, PictureLeavesOutItsTransparentColour)
{
    const HWND strip = Control("TeamAvatarsImage");
    const TBitmap& bitmap = ImageBox::Bitmap(strip);
    ASSERT_FALSE(bitmap.Empty());
    // A face unlike any of the strip's colours, for this session only.
    const int element = COLOR_BTNFACE;
    const COLORREF previous = GetSysColor(COLOR_BTNFACE);
    const COLORREF face = RGB(0x20, 0x80, 0x40);
    SetSysColors(1, &element, &face);
    struct TRestore {
        int Element;
        COLORREF Colour;
        ~TRestore() { SetSysColors(1, &Element, &Colour); }
    } restore {element, previous};
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(100ms);
    const HDC dc = GetDC(strip);
    int opaque = 0, leftOut = 0;
    for (int y = 0; y < bitmap.Height; ++y) {
        for (int x = 0; x < bitmap.Width; ++x) {
            const std::uint32_t pixel = bitmap.Pixels[static_cast<std::size_t>(y * bitmap.Width + x)] & 0xFFFFFFu;
            const COLORREF shown = GetPixel(dc, x, y);
            if (pixel == (bitmap.TransparentColor & 0xFFFFFFu)) {
                EXPECT_EQ(shown, face) << x << "," << y;
                ++leftOut;
            } else {
                EXPECT_EQ(shown, RGB(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF)) << x << "," << y;
                ++opaque;
            }
            if (HasFailure())
                break;
        }
        if (HasFailure())
            break;
    }
    ReleaseDC(strip, dc);
    EXPECT_GT(opaque, 0);
    EXPECT_GT(leftOut, 0);
}

TEST_F(MainFormWindowTest, TabFollowsTheTablesOrderOnceEverythingIsEnabled)
{
    EnableAll();
    std::vector<HWND> expected;
    for (const TControlLayout* entry : MainFormTabSequence) {
        const HWND control = Control(entry->Name);
        expected.push_back(entry->Kind == TControlKind::SpinField ? SpinEdit::EditBox(control) : control);
    }
    for (int number = 1; number <= StatFieldCount; ++number)
        Form->SetFieldText(number, std::to_string(number * 10));
    SetFocus(expected.front());
    for (std::size_t step = 1; step <= expected.size(); ++step) {
        Press(VK_TAB);
        const HWND focus = GetFocus();
        EXPECT_EQ(focus, expected[step % expected.size()]) << "after " << step << " Tab presses";
        if (ClassOf(focus) == L"Edit") {
            // Entered by Tab: the whole text is selected, so typing replaces it.
            DWORD start = 1, end = 0;
            SendMessageW(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(focus)));
            EXPECT_GT(end, 0u);
        }
    }
    Press(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(GetFocus(), expected.back());
}

void PutOnClipboard(HWND owner, const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The shared rows, in StatsEdit1 entered by Tab from "Save Current" and left
// by Tab to StatsEdit2.
class SpinFieldKeysTest : public MainFormWindowTest, public testing::WithParamInterface<TSpinFieldCase> {};

TEST_P(SpinFieldKeysTest, InputAndLeavingGiveTheText)
{
    const TSpinFieldCase& test = GetParam();
    EnableAll();
    PutOnClipboard(Form->Handle(), Utf16ShownFromUtf8(test.Clipboard));
    SetFocus(Control("SaveCurrentButton"));
    Pump(20ms);
    Press(VK_TAB);
    ASSERT_EQ(GetFocus(), Edit(1));
    for (const TInputStep& step : test.Input)
        SendStep(step);
    // Lengths first: a failure then says more than a 40,000-digit text could.
    const std::string shown = Form->FieldText(1);
    EXPECT_EQ(shown.size(), test.Shown.size());
    EXPECT_TRUE(shown == test.Shown) << shown.substr(0, 40);
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Edit(2));
    const std::string left = Form->FieldText(1);
    EXPECT_EQ(left.size(), test.Left.size());
    EXPECT_TRUE(left == test.Left) << left.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(Shared, SpinFieldKeysTest, testing::ValuesIn(SpinFieldCases()), TCaseNamer());

// Characters an input method composed pass the same filter as typed ones.
TEST_F(MainFormWindowTest, ComposedCharactersAreFilteredLikeTypedOnes)
{
    EnableAll();
    SetFocus(Edit(2));
    Pump(20ms);
    SendMessageW(Edit(2), EM_SETSEL, 0, -1);
    for (const wchar_t c : std::wstring(L"\u4E00" L"4x2"))
        SendMessageW(Edit(2), WM_IME_CHAR, c, 1);
    EXPECT_EQ(Form->FieldText(2), "42");
}

struct TCommitCase {
    const char* Name;
    std::wstring Committed;
    // Through the system's composition result, or as one WM_IME_CHAR per character.
    bool AsComposition;
    std::string Expected;
};

void PrintTo(const TCommitCase& test, std::ostream* out)
{
    *out << test.Name;
}

class InputMethodCommitTest : public MainFormWindowTest, public testing::WithParamInterface<TCommitCase> {};

// Text an input method commits is taken or refused whole, as on Linux: any
// control character refuses it, since an input method commits text, never
// editing keys (a backspace in it would otherwise erase, a Ctrl+V paste).
TEST_P(InputMethodCommitTest, CommitIsTakenOrRefusedWhole)
{
    const TCommitCase& test = GetParam();
    EnableAll();
    Form->SetFieldText(9, "34");
    SetFocus(Edit(9));
    Pump(20ms);
    SendMessageW(Edit(9), EM_SETSEL, 2, 2);
    if (test.AsComposition) {
        // The system's default input method composes the text and commits it.
        const HIMC context = ImmGetContext(Edit(9));
        ASSERT_NE(context, nullptr);
        ImmSetOpenStatus(context, TRUE);
        const std::wstring& text = test.Committed;
        ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text.c_str()),
            static_cast<DWORD>(text.size() * sizeof(wchar_t)), nullptr, 0));
        ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
        ImmSetOpenStatus(context, FALSE);
        ImmReleaseContext(Edit(9), context);
    } else {
        for (const wchar_t c : test.Committed)
            SendMessageW(Edit(9), WM_IME_CHAR, c, 1);
    }
    Pump(50ms);
    EXPECT_EQ(Form->FieldText(9), test.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputMethodCommitTest,
    testing::Values(TCommitCase {"DigitsGoIn", L"56", true, "3456"},
        TCommitCase {"BackspaceRefusesTheWholeCommit", L"1\b2", true, "34"},
        TCommitCase {"PasteKeyRefusesTheWholeCommit", L"\x16" L"7", true, "34"},
        TCommitCase {"TabRefusesTheWholeCommit", L"\t7", true, "34"},
        TCommitCase {"LetterRefusesTheWholeCommit", L"5x", true, "34"},
        TCommitCase {"CharactersOneByOne", L"5x6", false, "3456"},
        TCommitCase {"BackspaceCharacterIsRefused", L"\b", false, "34"}),
    [](const testing::TestParamInfo<TCommitCase>& info) { return std::string(info.param.Name); });

TEST_F(MainFormWindowTest, PastedTextIsNotFiltered)
{
    EnableAll();
    SetFocus(Edit(3));
    Pump(20ms);
    PutOnClipboard(Form->Handle(), L"$1F ");

    SendMessageW(Edit(3), EM_SETSEL, 0, -1);
    Press('V', {VK_CONTROL});
    EXPECT_EQ(Form->FieldText(3), "$1F ");
    Press(VK_TAB);
    EXPECT_EQ(Form->FieldText(3), "$1F ");
}

// Pasted text reaches the field whole, past the edit box's default limit of
// 30,000 characters, and a save names all of it.
TEST_F(MainFormWindowTest, LongPasteIsKeptWholeAndTheSaveNamesAllOfIt)
{
    const auto image = MakeImage();
    LoadRom(image);
    const auto before = ReadBytes(image);
    const std::wstring digits(40000, L'7');
    PutOnClipboard(Form->Handle(), digits);
    SetFocus(Edit(4));
    Pump(20ms);
    SendMessageW(Edit(4), EM_SETSEL, 0, -1);
    Press('V', {VK_CONTROL});
    // Lengths first: a failure then says more than 40,000 sevens could.
    const std::string kept = Form->FieldText(4);
    EXPECT_EQ(kept.size(), digits.size());
    EXPECT_TRUE(kept == Utf8FromUtf16(digits));

    std::wstring text;
    TModalAction box([&](HWND shown) {
        text = BoxText(shown);
        SendMessageW(shown, WM_COMMAND, IDOK, 0);
    });
    ClickAt(Control("SaveCurrentButton"), {20, 10});
    ASSERT_TRUE(PumpUntil([&] { return box.Done(); }));
    const std::wstring expected = L"'" + digits + L"' is not a valid integer value.";
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
    EXPECT_EQ(ReadBytes(image), before);
}

class SpinArrowTest : public MainFormWindowTest {
protected:
    POINT UpArrow(int number) const
    {
        RECT client;
        GetClientRect(Form->FieldByNumber(number), &client);
        return {client.right - SpinField.ArrowWidth / 2, client.bottom / 4};
    }
    POINT DownArrow(int number) const
    {
        RECT client;
        GetClientRect(Form->FieldByNumber(number), &client);
        return {client.right - SpinField.ArrowWidth / 2, client.bottom * 3 / 4};
    }
};

TEST_F(SpinArrowTest, AClickStepsOnceOnReleaseAfterTakingTheFocus)
{
    EnableAll();
    Form->SetFieldText(5, "300");
    SetFocus(Edit(5));
    Pump(20ms);
    const HWND field = Form->FieldByNumber(6);
    Form->SetFieldText(6, "41");
    MoveTo(field, UpArrow(6));
    MouseButton(false);
    Pump(60ms);
    // Leaving StatsEdit5 by the click corrected it; the press itself steps nothing.
    EXPECT_EQ(GetFocus(), Edit(6));
    EXPECT_EQ(Form->FieldText(5), "255");
    EXPECT_EQ(Form->FieldText(6), "41");
    DWORD start = 0, end = 0;
    SendMessageW(Edit(6), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    MouseButton(true);
    Pump(30ms);
    EXPECT_EQ(Form->FieldText(6), "42");

    ClickAt(field, DownArrow(6));
    EXPECT_EQ(Form->FieldText(6), "41");
}

TEST_F(SpinArrowTest, HoldingRepeatsAfterTheFirstDelayAndReleaseAddsAStep)
{
    EnableAll();
    const HWND field = Form->FieldByNumber(7);
    MoveTo(field, UpArrow(7));
    MouseButton(false);
    Pump(250ms);
    EXPECT_EQ(Form->FieldText(7), "0") << "no step before the first delay";
    Pump(500ms);
    // 400 ms then every 100 ms: about 4 steps by 750 ms; generous for a slow machine.
    const int held = std::stoi(Form->FieldText(7));
    EXPECT_GE(held, 1);
    EXPECT_LE(held, 5);
    MouseButton(true);
    Pump(30ms);
    EXPECT_EQ(std::stoi(Form->FieldText(7)), held + 1);
    Pump(300ms);
    EXPECT_EQ(std::stoi(Form->FieldText(7)), held + 1) << "nothing repeats after the release";
}

TEST_F(SpinArrowTest, ReleasingOffTheArrowDoesNotStep)
{
    EnableAll();
    const HWND field = Form->FieldByNumber(8);
    MoveTo(field, UpArrow(8));
    MouseButton(false);
    Pump(50ms);
    MoveTo(field, {2, 2});
    MouseButton(true);
    Pump(50ms);
    EXPECT_EQ(Form->FieldText(8), "0");
}

TEST_F(MainFormWindowTest, EnterAndSpaceClickTheFocusedButton)
{
    int clicks = 0;
    for (const WORD key : {VK_RETURN, VK_SPACE}) {
        TModalAction cancel([&](HWND dialog) {
            ++clicks;
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        ASSERT_EQ(GetFocus(), Control("LoadRomButton"));
        Press(key);
        PumpUntil([&] { return cancel.Done(); });
        Pump(30ms);
    }
    EXPECT_EQ(clicks, 2);
    // Cancelled: nothing changed.
    EXPECT_FALSE(IsWindowEnabled(Control("TeamSelect")));
    EXPECT_EQ(Form->EditorActions().RomFileName(), "");
}

TEST_F(MainFormWindowTest, FileDialogOffersTheFilterAndRemembersThePathChosenLast)
{
    const auto image = MakeImage();
    std::wstring firstName, filter, title;
    bool readOnlyShown = true;
    RECT placed {};
    TModalAction first([&](HWND dialog) {
        firstName = TextOf(GetDlgItem(dialog, cmb13));
        filter = TextOf(GetDlgItem(dialog, cmb1));
        const HWND readOnly = GetDlgItem(dialog, chx1);
        readOnlyShown = readOnly && IsWindowVisible(readOnly);
        GetWindowRect(dialog, &placed);
        SetDlgItemTextW(dialog, cmb13, image.wstring().c_str());
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(first.Done());
    EXPECT_EQ(firstName, L"");
    EXPECT_EQ(filter, L"GB Rom (*.gb)");
    EXPECT_FALSE(readOnlyShown);

    // Horizontally centred on the window's monitor, a third of the rest above it.
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Form->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    EXPECT_NEAR(placed.left - area.left, (area.right - area.left - (placed.right - placed.left)) / 2, 1);
    EXPECT_NEAR(placed.top - area.top, (area.bottom - area.top - (placed.bottom - placed.top)) / 3, 1);

    EXPECT_EQ(Form->EditorActions().RomFileName(), image.string());
    EXPECT_EQ(Form->FieldText(1), "1");
    EXPECT_EQ(Form->FieldText(20), "20");

    // The full path chosen last, kept by a cancel.
    for (int use = 0; use < 2; ++use) {
        std::wstring shown;
        DWORD selectionStart = 1, selectionEnd = 0;
        TModalAction cancel([&](HWND dialog) {
            shown = TextOf(GetDlgItem(dialog, cmb13));
            const auto edit = reinterpret_cast<HWND>(SendDlgItemMessageW(dialog, cmb13, CBEM_GETEDITCONTROL, 0, 0));
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                reinterpret_cast<LPARAM>(&selectionEnd));
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
        ASSERT_TRUE(cancel.Done());
        EXPECT_EQ(shown, image.wstring());
        // Selected whole: typing a new name replaces it.
        EXPECT_EQ(selectionStart, 0u);
        EXPECT_EQ(selectionEnd, image.wstring().size());
    }
}

struct TLongNameCase {
    const char* Name;
    bool Relative; // typed in the folder of the image loaded before
    std::size_t TypedLength;
    std::wstring Message;
    // The name box keeps this many of the typed characters, and the path
    // chosen is as long; 0 when the choice is refused.
    std::size_t ChosenLength;
};

class LongNameTest : public MainFormWindowTest, public testing::WithParamInterface<TLongNameCase> {};

// A name as long as no path the dialog may return, typed into its name box:
// the box takes no more than 259 characters, and a name that, put together
// with the dialog's folder, is still longer is refused. The program lives on
// and answers.
TEST_P(LongNameTest, TypedNameNeverGivesALongerPath)
{
    const TLongNameCase& test = GetParam();
    const auto image = MakeImage();
    LoadRom(image);
    const std::wstring folder = Folder.Path.wstring() + L"\\";
    const std::wstring typed = test.Relative ? std::wstring(test.TypedLength, L'n')
                                             : folder + std::wstring(test.TypedLength - folder.size(), L'n');
    ASSERT_EQ(typed.size(), test.TypedLength);
    std::wstring kept, shown;
    TModalAction script({
        [&](HWND dialog) {
            const HWND box = GetDlgItem(dialog, cmb13);
            SetFocus(box);
            SendMessageW(reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETEDITCONTROL, 0, 0)), EM_SETSEL, 0, -1);
            TypeAtOnce(typed);
            kept = TextOf(box);
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&](HWND box) {
            shown = BoxText(box);
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        },
    });
    SendMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    EXPECT_EQ(kept, typed.substr(0, MAX_PATH - 1)) << "the name box takes up to 259 characters";
    EXPECT_EQ(shown, test.Message);
    const std::string chosen = Form->EditorActions().RomFileName();
    if (test.ChosenLength) {
        EXPECT_EQ(chosen, Utf8FromUtf16(typed.substr(0, test.ChosenLength)));
    } else {
        EXPECT_EQ(chosen, image.string()) << "a refused name changes nothing";
    }
    // Answering: the window works on.
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    Form->SetFieldText(1, "5");
    EXPECT_EQ(Form->FieldText(1), "5");
}

INSTANTIATE_TEST_SUITE_P(Cases, LongNameTest,
    testing::Values(TLongNameCase {"FullPathIsCutAtTheLongestAPathMayBe", false, 300, L"File not found.", MAX_PATH - 1},
        TLongNameCase {"NameInALongFolderIsRefused", true, 250, L"Invalid filename.", 0}),
    [](const testing::TestParamInfo<TLongNameCase>& info) { return std::string(info.param.Name); });

TEST_F(MainFormWindowTest, ErrorBoxShowsTheMessageBlocksTheWindowAndGivesTheFocusBack)
{
    const auto missing = Folder.Path / "missing.gb";
    std::wstring text, caption;
    bool windowBlocked = false, stopIcon = false;
    int buttons = 0;
    TModalAction script({
        [&](HWND dialog) {
            SetDlgItemTextW(dialog, cmb13, missing.wstring().c_str());
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&](HWND box) {
            caption = TextOf(box);
            windowBlocked = !IsWindowEnabled(Form->Handle());
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                const std::wstring kind = ClassOf(child);
                const LONG style = GetWindowLongW(child, GWL_STYLE);
                if (lstrcmpiW(kind.c_str(), L"Button") == 0 && IsWindowVisible(child))
                    ++buttons;
                if (lstrcmpiW(kind.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON)
                    stopIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0))
                        == LoadIconW(nullptr, IDI_HAND);
                else if (lstrcmpiW(kind.c_str(), L"Static") == 0 && !TextOf(child).empty())
                    text = TextOf(child);
            }
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        },
    });
    ASSERT_EQ(GetFocus(), Control("LoadRomButton"));
    Press(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));

    EXPECT_EQ(text, L"File not found.");
    EXPECT_EQ(caption, L"Tarnwick Editor");
    EXPECT_TRUE(windowBlocked);
    EXPECT_TRUE(stopIcon);
    EXPECT_EQ(buttons, 1);
    Pump(50ms);
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    EXPECT_EQ(GetFocus(), Control("LoadRomButton"));
    // Enabled before the read failed; the fields kept their text.
    EXPECT_TRUE(IsWindowEnabled(Control("TeamSelect")));
    EXPECT_EQ(Form->FieldText(1), "0");
}

// Run by portrait-held-open.sh, which makes img\nekketsu.bmp beside a copy
// of this program a FIFO that a writer holds open and never writes to (under
// Wine, a pipe): the load gives up on it soon and says so, and the window
// answers again.
TEST_F(MainFormWindowTest, PortraitHeldOpenWithoutDataFailsSoon)
{
    if (GetEnvironmentVariableW(L"TARNWICK_PORTRAIT_HELD_OPEN", nullptr, 0) == 0)
        GTEST_SKIP() << "needs the portrait that portrait-held-open.sh holds open";
    const auto image = MakeImage();
    std::chrono::steady_clock::time_point confirmed, shown;
    std::wstring text;
    TModalAction script({
        [&](HWND dialog) {
            SetDlgItemTextW(dialog, cmb13, image.wstring().c_str());
            confirmed = std::chrono::steady_clock::now();
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&](HWND box) {
            shown = std::chrono::steady_clock::now();
            text = BoxText(box);
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        },
    });
    SendMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(script.Done()) << "no error box";
    // The reader gives up after a second; generous for a busy machine.
    EXPECT_LT(shown - confirmed, 5s);
    const std::string portrait = Form->ProgramDirectory() + "img\\nekketsu.bmp";
    EXPECT_EQ(Utf8FromUtf16(text), "Cannot open file \"" + portrait + "\". " + SystemReason(ERROR_TIMEOUT) + ".");
    // The fields were filled before; the built-in strip stays.
    EXPECT_EQ(Form->FieldText(1), "1");
    EXPECT_EQ(ImageBox::Bitmap(Control("TeamAvatarsImage")).TransparentColor & 0xFFFFFFu, 0xF5F5F5u);
    Pump(50ms);
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    EXPECT_EQ(GetFocus(), Control("LoadRomButton"));
}

// Drops `paths` on `window` as the shell hands a drop over: a DROPFILES
// block of wide names, posted with WM_DROPFILES; the window releases it.
void DropOn(HWND window, const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const std::wstring& path : paths) {
        names += path;
        names += L'\0';
    }
    names += L'\0';
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {100, 100};
    drop->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES)));
    GlobalUnlock(memory);
    ASSERT_TRUE(PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0));
    Pump(50ms);
}

// A long name with letters from beyond ASCII, one outside the BMP among
// them, whose full path in `folder` is as long as the file dialog's name box
// can hold, and at most 255 bytes long in UTF-8 as the Linux beneath Wine wants.
std::wstring LongName(const std::filesystem::path& folder)
{
    const std::wstring start = L"\u00DCberl\u00E4nge \u2013 \u65E5\u672C\u8A9E\u306E\u30ED\u30E0 \u2013 \U0001F3AE ";
    const std::size_t room = MAX_PATH - 1 - folder.wstring().size() - 1 - start.size() - 3;
    return start + std::wstring(std::min<std::size_t>(room, 180), L'x') + L".gb";
}

struct TDropCase {
    const char* Name;
    // Names in the test's folder, made by the test: ROM images, and a folder
    // named as one.
    std::vector<std::wstring> Dropped;
    bool Loads;
};

void PrintTo(const TDropCase& test, std::ostream* out)
{
    *out << test.Name;
}

constexpr wchar_t LongNameMark[] = L"<long name>";
// Three folders of 100 characters deep.
constexpr wchar_t DeepPathMark[] = L"<deep path>";

class DropTest : public MainFormWindowTest, public testing::WithParamInterface<TDropCase> {};

// One file dropped loads as if it had been chosen in the file dialog, whose
// name box then starts from it; several files or a folder change nothing.
TEST_P(DropTest, OneFileLoadsAnythingElseIsRefused)
{
    const TDropCase& test = GetParam();
    EXPECT_TRUE(GetWindowLongW(Form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
        << "the shell drops only on windows that take files";
    const std::wstring longName = LongName(Folder.Path);
    ASSERT_LE(Utf8FromUtf16(longName).size(), 255u);
    const auto image = MakeImage();
    std::filesystem::copy_file(image, Folder.Path / "other.gb");
    std::filesystem::copy_file(image, Folder.Path / longName);
    std::filesystem::create_directory(Folder.Path / "roms.gb");

    auto deepFolder = Folder.Path;
    for (int depth = 0; depth < 3; ++depth)
        std::filesystem::create_directory(deepFolder /= std::wstring(100, L'd'));
    const auto deepPath = deepFolder / "deep.gb";
    std::filesystem::copy_file(image, deepPath);
    ASSERT_GT(deepPath.wstring().size(), static_cast<std::size_t>(MAX_PATH));

    std::vector<std::wstring> paths;
    for (const std::wstring& name : test.Dropped) {
        if (name == DeepPathMark)
            paths.push_back(deepPath.wstring());
        else
            paths.push_back((Folder.Path / (name == LongNameMark ? longName : name)).wstring());
    }
    ASSERT_NO_FATAL_FAILURE(DropOn(Form->Handle(), paths));

    if (!test.Loads) {
        EXPECT_EQ(Form->EditorActions().RomFileName(), "");
        EXPECT_FALSE(IsWindowEnabled(Control("TeamSelect")));
        EXPECT_EQ(Form->FieldText(1), "0");
        return;
    }
    EXPECT_EQ(Form->EditorActions().RomFileName(), Utf8FromUtf16(paths.front()));
    EXPECT_TRUE(IsWindowEnabled(Control("TeamSelect")));
    EXPECT_TRUE(IsWindowEnabled(Control("SaveCurrentButton")));
    EXPECT_EQ(Form->FieldText(1), "1");
    EXPECT_EQ(Form->FieldText(20), "20");
    std::wstring shown;
    TModalAction cancel([&](HWND dialog) {
        shown = TextOf(GetDlgItem(dialog, cmb13));
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(cancel.Done());
    EXPECT_EQ(shown, paths.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, DropTest,
    testing::Values(TDropCase {"one file", {L"image.gb"}, true},
        TDropCase {"long name beyond ASCII", {LongNameMark}, true},
        TDropCase {"two files", {L"image.gb", L"other.gb"}, false},
        TDropCase {"a folder", {L"roms.gb"}, false},
        TDropCase {"a file and a folder", {L"image.gb", L"roms.gb"}, false},
        TDropCase {"path beyond MAX_PATH", {DeepPathMark}, true}),
    TCaseNamer());

// Under Wine a drop reaches the window behind the error box; the window
// refuses it itself, and does not take it up once the box is closed either.
TEST_F(MainFormWindowTest, DropWhileTheErrorBoxIsOpenIsRefused)
{
    const auto image = MakeImage();
    const auto missing = Folder.Path / "missing.gb";
    std::string chosenWhileOpen;
    bool windowBlocked = false;
    TModalAction script({
        [&](HWND dialog) {
            SetDlgItemTextW(dialog, cmb13, missing.wstring().c_str());
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&](HWND box) {
            windowBlocked = !IsWindowEnabled(Form->Handle());
            DropOn(Form->Handle(), {image.wstring()});
            Pump(100ms);
            chosenWhileOpen = Form->EditorActions().RomFileName();
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        },
    });
    SendMessageW(Control("LoadRomButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    Pump(100ms);
    EXPECT_TRUE(windowBlocked);
    EXPECT_EQ(chosenWhileOpen, PathText(missing));
    EXPECT_EQ(Form->EditorActions().RomFileName(), PathText(missing));
    EXPECT_EQ(Form->FieldText(1), "0");
}

// A dropped file that fails to load says so in the error box, as a chosen one
// does; one gone by the time it lands among them.
TEST_F(MainFormWindowTest, DroppedFileThatFailsShowsTheErrorBox)
{
    const struct {
        std::filesystem::path Dropped;
        const wchar_t* Message;
    } cases[] = {
        {MakeImage(100), L"Read beyond end of file."},
        {Folder.Path / "gone.gb", L"File not found."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(PathText(test.Dropped));
        std::wstring text;
        TModalAction box([&](HWND shown) {
            text = BoxText(shown);
            SendMessageW(shown, WM_COMMAND, IDOK, 0);
        });
        ASSERT_NO_FATAL_FAILURE(DropOn(Form->Handle(), {test.Dropped.wstring()}));
        ASSERT_TRUE(PumpUntil([&] { return box.Done(); }));
        EXPECT_EQ(text, test.Message);
        EXPECT_EQ(Form->EditorActions().RomFileName(), PathText(test.Dropped));
    }
}

class TeamSelectTest : public MainFormWindowTest {
protected:
    void SetUp() override
    {
        MainFormWindowTest::SetUp();
        LoadRom(MakeImage());
        SetFocus(Control("TeamSelect"));
        Pump(20ms);
    }

    int LoadedTeam() const { return ::LoadedTeam(*Form); }
};

// The selection notices that reach the window from the team list, each with
// the item selected then: every one runs the list's selection event.
class TSelectionWatch {
public:
    TSelectionWatch(HWND window, HWND list) : Window(window), List(list)
    {
        Current = this;
        Hook = SetWindowsHookExW(WH_CALLWNDPROC, &Seen, nullptr, GetCurrentThreadId());
    }
    ~TSelectionWatch()
    {
        UnhookWindowsHookEx(Hook);
        Current = nullptr;
    }
    TSelectionWatch(const TSelectionWatch&) = delete;
    TSelectionWatch& operator=(const TSelectionWatch&) = delete;

    bool Hooked() const { return Hook != nullptr; }

    std::vector<int> Runs;

private:
    static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        TSelectionWatch* self = Current;
        if (code == HC_ACTION && self && sent.hwnd == self->Window && sent.message == WM_COMMAND
            && HIWORD(sent.wParam) == CBN_SELCHANGE && reinterpret_cast<HWND>(sent.lParam) == self->List)
            self->Runs.push_back(static_cast<int>(SendMessageW(self->List, CB_GETCURSEL, 0, 0)));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline TSelectionWatch* Current = nullptr;
    HWND Window;
    HWND List;
    HHOOK Hook = nullptr;
};

// The shared rows, in one window loaded once for them all: a load through
// the file dialog for each would take longer than the rows themselves. Each
// row starts after a pause, so that no letter of the row before extends its
// prefix; letters typed together arrive together, so that a busy machine
// cannot pause between them.
class TeamListKeysTest : public testing::TestWithParam<TTeamListCase> {
protected:
    static void SetUpTestSuite()
    {
        TMainForm::Register(GetModuleHandleW(nullptr));
        TDialogWatchdog watchdog;
        Folder = std::make_unique<TTempFolder>();
        Form = std::make_unique<TMainForm>(GetModuleHandleW(nullptr));
        PumpedForm = Form.get();
        ShowActive(*Form);
        LoadRomInto(*Form, WriteImage(Folder->Path));
    }

    static void TearDownTestSuite()
    {
        Form.reset();
        PumpedForm = nullptr;
        Pump(20ms);
        Folder.reset();
    }

    void SetUp() override
    {
        ASSERT_FALSE(Form->EditorActions().RomFileName().empty()) << "no image loaded";
        SetFocus(Form->Control("TeamSelect"));
        Pump(TDropDownListRules::TypeAheadInterval + 100ms);
    }

    TDialogWatchdog Watchdog;
    static inline std::unique_ptr<TTempFolder> Folder;
    static inline std::unique_ptr<TMainForm> Form;
};

TEST_P(TeamListKeysTest, KeysSelectAndRunTheSelection)
{
    const TTeamListCase& test = GetParam();
    const HWND list = Form->Control("TeamSelect");
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(test.Start), 0);
    Form->SetFieldText(1, "99");
    TSelectionWatch watch(Form->Handle(), list);
    ASSERT_TRUE(watch.Hooked());
    for (const TInputStep& step : test.Input) {
        if (step.Kind != TInputStep::TKind::Type) {
            SendStep(step);
            continue;
        }
        // The list goes by the real clock: letters that a busy machine handed
        // over further apart than the interval show nothing of a row that
        // needs them quick.
        const std::chrono::milliseconds wait = TypeAtOnce(Utf16ShownFromUtf8(step.Text));
        if (test.QuickLetters && wait >= TDropDownListRules::TypeAheadInterval)
            GTEST_SKIP() << "the letters \"" << step.Text << "\" came up to " << wait.count() << " ms apart";
    }
    EXPECT_EQ(Form->TeamIndex(), test.Shown);
    EXPECT_EQ(Form->TeamText(), TeamNames[static_cast<std::size_t>(test.Shown)]);
    EXPECT_EQ(watch.Runs, test.Runs);
    // The last run loaded its team; without one the fields kept their text.
    if (test.Runs.empty())
        EXPECT_EQ(Form->FieldText(1), "99");
    else
        EXPECT_EQ(LoadedTeam(*Form), test.Runs.back());
}

INSTANTIATE_TEST_SUITE_P(Shared, TeamListKeysTest, testing::ValuesIn(TeamListCases()), TCaseNamer());

TEST_F(TeamSelectTest, PickingAnItemWithTheMouseLoadsThatTeam)
{
    const HWND list = Control("TeamSelect");
    RECT field;
    GetClientRect(list, &field);
    ClickAt(list, {field.right / 2, field.bottom / 2});
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    COMBOBOXINFO info {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    RECT row;
    SendMessageW(info.hwndList, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.bottom - row.top, ListItemHeight);
    ClickAt(info.hwndList, {(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    EXPECT_EQ(Form->TeamText(), "Rengou");
    EXPECT_EQ(LoadedTeam(), 3);
}

TEST_F(TeamSelectTest, SavingWritesTheFieldsIntoTheSelectedTeamsRecordOnly)
{
    const auto image = Folder.Path / "image.gb";
    const auto before = ReadBytes(image);
    Press(VK_DOWN, {});
    Press(VK_DOWN, {});
    ASSERT_EQ(Form->TeamText(), "Reihou");
    SetFocus(Edit(5));
    Pump(20ms);
    SendMessageW(Edit(5), EM_SETSEL, 0, -1);
    Type(L"99");
    // The click takes the focus from the field first.
    ClickAt(Control("SaveCurrentButton"), {20, 10});
    auto expected = before;
    expected[static_cast<std::size_t>(TeamOffset(2)) + 4] = 99;
    EXPECT_EQ(ReadBytes(image), expected);
}

} // namespace
