/*
 * Builds the editor's window from the layout table and carries events both ways between its
 * controls and the editor actions. Register must run before the constructor, which picks font and
 * scale for the dpi and then creates the controls, filling one map from name to handle and one
 * from id to name. Window messages reach the object through a pointer kept in the window's user
 * data; HandleMessage sorts them, and clicks, selections and drops run the actions inside
 * RunHandler, so that a failure ends in the error box. The actions answer through the TEditorView
 * overrides, which look controls up by name. CurrentDpi, CurrentScale and Font belong together and
 * change together when the dpi does.
 */
#include "win32/TMainForm.h"

#include "platform/ProgramLocation.h"
#include "form/TMainFormLayout.h"
#include "form/WindowRules.h"
#include "win32/TAccessibleObject.h"
#include "win32/TButton.h"
#include "win32/TDroppedFiles.h"
#include "win32/TDropDownList.h"
#include "win32/TErrorBox.h"
#include "win32/TFormFont.h"
#include "win32/TGroupBox.h"
#include "win32/TImageBox.h"
#include "win32/TLabel.h"
#include "win32/TSpinEdit.h"
#include "platform/WindowsText.h"
#include "win32/resource.h"

#include <commctrl.h>

#include <stdexcept>

namespace {

// Ids count up from here in creation order. Starting at 100 keeps them clear of IDOK (1) and
// IDCANCEL (2), which the dialog manager sends for Enter and Esc.
constexpr int FirstControlId = 100;

} // namespace

void TMainForm::Register(HINSTANCE instance)
{
    INITCOMMONCONTROLSEX controls {sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system wants a colour index plus one here, so that index 0 is not mistaken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    RegisterClassExW(&windowClass);

    SpinEdit::Register(instance);
    ImageBox::Register(instance);
}

namespace {

// Without a sizing border or a maximize box the user cannot change the size, which the layout
// relies on. The same two styles must go to CreateWindowExW and to AdjustWindowRectExForDpi, or
// the client area comes out the wrong size.
constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// Taking drops is this style; DragAcceptFiles would only set it, and bring
// the shell's library in with the program.
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;

// The window's outer rectangle for the scaled client area, centred on all
// monitors together.
RECT CentredFrame(const TLayoutScale& scale, UINT dpi)
{
    RECT frame {0, 0, scale(MainFormWindow.ClientWidth), scale(MainFormWindow.ClientHeight)};
    // Grows the rectangle outwards from the client area, so left and top turn negative. With a
    // frame of 8 pixels at each side, left is -8 and right is the client width plus 8: the outer
    // width, taken as their difference, is 16 more than the client's.
    AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const TPoint corner = CentredOnDesktop({GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}, width, height);
    return {corner.X, corner.Y, corner.X + width, corner.Y + height};
}

struct TControlClass {
    const wchar_t* Name;
    DWORD Style;
    DWORD ExStyle = 0;
};

TControlClass ClassOf(TControlKind kind)
{
    switch (kind) {
    case TControlKind::GroupBox:
        return {GroupBox::ClassName, GroupBox::Style, GroupBox::ExStyle};
    case TControlKind::Label:
        return {Label::ClassName, Label::Style};
    case TControlKind::DropDownList:
        return {DropDownList::ClassName, DropDownList::Style};
    case TControlKind::PushButton:
        return {Button::ClassName, Button::Style};
    case TControlKind::SpinField:
        return {SpinEdit::ClassName, 0, SpinEdit::ExStyle};
    case TControlKind::Picture:
        return {ImageBox::ClassName, 0};
    }
    // Reached only by a value outside the enumeration; it is then made as a label.
    return {Label::ClassName, Label::Style};
}

HWND CreateControl(const TControlLayout& entry, HWND parent, RECT area, int id, HINSTANCE instance)
{
    const TControlClass kind = ClassOf(entry.Kind);
    DWORD style = kind.Style | WS_CHILD | WS_VISIBLE | (entry.Enabled ? 0 : WS_DISABLED);
    // Only lists and buttons get the tab stop here, and only with a TabOrder of 0 or more. A spin
    // field takes the focus in its inner edit box, not in the window made here.
    if (entry.Kind == TControlKind::DropDownList || entry.Kind == TControlKind::PushButton)
        style |= entry.TabOrder >= 0 ? WS_TABSTOP : 0;
    return CreateWindowExW(kind.ExStyle, kind.Name, Utf16ShownFromUtf8(entry.Caption).c_str(), style, area.left, area.top,
        area.right - area.left, area.bottom - area.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        instance, nullptr);
}

} // namespace

// Actions is declared last in the class, so the maps and the dialog that it can reach through the
// view are already built when it receives the form.
TMainForm::TMainForm(HINSTANCE instance) : Instance(instance), Actions(*this)
{
    CurrentDpi = GetDpiForSystem();
    Font = CreateFormFont(CurrentDpi);
    CurrentScale = ScaleFor(Font, CurrentDpi);
    RECT frame = CentredFrame(CurrentScale, CurrentDpi);
    // The last argument comes back in WM_NCCREATE, where WindowProc stores it; Window is therefore
    // already set for the messages handled while this call is still running.
    Window = CreateWindowExW(FormExStyle, ClassName, Utf16ShownFromUtf8(MainFormWindow.Caption).c_str(), FormStyle, frame.left,
        frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (!Window)
        throw std::runtime_error("the main window could not be created");

    // The monitor at the desktop's centre may have another dpi than the system's.
    if (const UINT dpi = GetDpiForWindow(Window); dpi != CurrentDpi) {
        // No control exists yet, so nothing still uses the old font and it can go before the new
        // one is made.
        DeleteObject(Font);
        CurrentDpi = dpi;
        Font = CreateFormFont(dpi);
        CurrentScale = ScaleFor(Font, dpi);
        frame = CentredFrame(CurrentScale, dpi);
        SetWindowPos(Window, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateControls();

    if (const HWND strip = Control("TeamAvatarsImage"))
        ImageBox::ShowBuiltinStrip(strip, Instance);
}

TMainForm::~TMainForm()
{
    // After the user has closed the window, WM_NCDESTROY has set Window to null and there is
    // nothing left to destroy.
    if (Window && IsWindow(Window)) {
        // Cut the tie first: the messages that DestroyWindow sends then go to DefWindowProcW
        // instead of an object being torn down, and no quit message is posted from here.
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        DestroyWindow(Window);
    }
    // Controls use the font they are given without owning it, so it is deleted after them.
    if (Font)
        DeleteObject(Font);
}

void TMainForm::CreateControls()
{
    // The dialog manager visits siblings in the order they were made.
    int id = FirstControlId;
    for (const TControlLayout* entry : MainFormCreationOrder) {
        // A parent must come before its children in the creation order, since it is looked up
        // among the controls made so far. An unknown parent gives null, with which a child window
        // cannot be created, and the check below throws.
        const HWND parent = entry->Parent.empty() ? Window : Control(entry->Parent);
        const RECT area = ScaledArea(*entry);
        const HWND control = CreateControl(*entry, parent, area, id, Instance);
        if (!control)
            throw std::runtime_error("control " + std::string(entry->Name) + " could not be created");
        Controls.emplace(entry->Name, control);
        NamesById.emplace(id, entry->Name);
        ++id;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
        if (entry->Kind == TControlKind::Label)
            Label::Fit(control, Font, area);
        // Skipped where scaling leaves the width as it is. ApplyLayout makes the call every time,
        // because going back to the unscaled width has to undo an earlier one.
        if (entry->Kind == TControlKind::SpinField && CurrentScale(SpinField.ArrowWidth) != SpinField.ArrowWidth)
            SpinEdit::SetArrowWidth(control, CurrentScale(SpinField.ArrowWidth));

        AccessibleObject::Attach(control, AccessibleObject::ForControl(*entry));
        // A spin field is two windows, and the keyboard focus sits in the inner one, so both carry
        // the description.
        if (entry->Kind == TControlKind::SpinField)
            AccessibleObject::Attach(SpinEdit::EditBox(control), AccessibleObject::ForControl(*entry));
        if (entry->Kind == TControlKind::GroupBox)
            GroupBox::Attach(control);
        if (entry->Kind == TControlKind::DropDownList) {
            DropDownList::Attach(control, entry->Items, entry->SelectedItem);
            FitListHeight(*entry, control);
        }
    }
}

RECT TMainForm::ScaledArea(const TControlLayout& entry) const
{
    const TLayoutScale& scale = CurrentScale;
    const TBounds& bounds = entry.Bounds;
    // Edges are scaled, not sizes, so that neighbours still meet after rounding: a control at 10
    // with width 20 and the next one at 30 both use scale(30).
    RECT area {scale(bounds.Left), scale(bounds.Top), scale(bounds.Left + bounds.Width),
        scale(bounds.Top + bounds.Height)};
    if (entry.Kind == TControlKind::DropDownList) {
        // A list's window reaches down over its dropped-down rows.
        area.bottom += scale(ListItemHeight) * static_cast<int>(entry.Items.size())
            + 2 * GetSystemMetricsForDpi(SM_CYBORDER, CurrentDpi);
    }
    return area;
}

void TMainForm::FitListHeight(const TControlLayout& entry, HWND list) const
{
    // The closed height is the difference of the scaled edges, as in ScaledArea; scaling the
    // height alone could round to another value. ScaledArea's own bottom cannot serve, as it
    // includes the dropped-down rows.
    DropDownList::FitHeight(list, CurrentScale(ListItemHeight),
        CurrentScale(entry.Bounds.Top + entry.Bounds.Height) - CurrentScale(entry.Bounds.Top));
}

void TMainForm::ApplyLayout(UINT dpi)
{
    const HFONT font = CreateFormFont(dpi);
    // Both must be set before the loop: ScaledArea and FitListHeight read them.
    CurrentDpi = dpi;
    CurrentScale = ScaleFor(font, dpi);
    for (const TControlLayout& entry : MainFormControls) {
        const HWND control = Control(entry.Name);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const RECT area = ScaledArea(entry);
        MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
        if (entry.Kind == TControlKind::Label)
            Label::Fit(control, font, area);
        if (entry.Kind == TControlKind::SpinField)
            SpinEdit::SetArrowWidth(control, CurrentScale(SpinField.ArrowWidth));
        if (entry.Kind == TControlKind::DropDownList)
            FitListHeight(entry, control);
    }
    // Only now has the last control let go of the old font; deleting it before the loop would
    // leave controls drawing with a dead handle.
    DeleteObject(Font);
    Font = font;
    InvalidateRect(Window, nullptr, TRUE);
}

HWND TMainForm::Control(std::string_view name) const
{
    const auto found = Controls.find(name);
    return found == Controls.end() ? nullptr : found->second;
}

HWND TMainForm::FieldByNumber(int number) const
{
    // The range is checked before the name is built. Numbers 0 and StatFieldCount + 1 both end in
    // the exception, as does a field that was not created.
    const HWND field = number >= 1 && number <= StatFieldCount ? Control(StatFieldName(number)) : nullptr;
    if (!field)
        throw std::out_of_range("no stat field " + std::to_string(number));
    return field;
}

HWND TMainForm::FirstTabControl() const
{
    for (const TControlLayout* entry : MainFormTabSequence) {
        HWND control = Control(entry->Name);
        if (entry->Kind == TControlKind::SpinField)
            control = SpinEdit::EditBox(control);
        // A control in a disabled parent still reports itself as enabled, though it takes no
        // input, so the parent is asked as well.
        if (control && IsWindowEnabled(control) && IsWindowEnabled(GetParent(control)))
            return control;
    }
    return nullptr;
}

bool TMainForm::PreTranslateMessage(MSG& message)
{
    // Messages for other top-level windows, and thread messages without a window, are left to the
    // caller's loop.
    if (!Window || (message.hwnd != Window && !IsChild(Window, message.hwnd)))
        return false;
    // The order matters: IsDialogMessageW would take Enter for itself, so the button's rule looks
    // at the message first. After true the caller must not dispatch the message again.
    return Button::ClickOnEnter(message) || IsDialogMessageW(Window, &message);
}

LRESULT CALLBACK TMainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TMainForm*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->Window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TMainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, and others after the pointer is cleared; these get
    // the default treatment.
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Controls send their handle in lParam; menu, accelerator and dialog manager commands can
        // come with 0 and are ignored.
        if (lParam)
            OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        // DefWindowProcW is not called, as it would put the focus on the window itself and undo
        // what OnActivate has just set.
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Item -1 is the selection field, whose height FitHeight sets. The list asks for its row
        // height while it is being created, so CurrentScale has to be ready before CreateControls.
        if (item.CtlType == ODT_COMBOBOX && item.itemID != static_cast<UINT>(-1))
            item.itemHeight = static_cast<UINT>(CurrentScale(ListItemHeight));
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType != ODT_COMBOBOX)
            break;
        DropDownList::DrawItem(item, CurrentScale(2));
        return TRUE;
    }
    case WM_DPICHANGED: {
        // First of all, since the frame computed below uses the new CurrentScale.
        ApplyLayout(HIWORD(wParam));
        // Where the system suggests, but as large as the scaled client area needs.
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        RECT frame {0, 0, CurrentScale(MainFormWindow.ClientWidth), CurrentScale(MainFormWindow.ClientHeight)};
        AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, GetDpiForWindow(Window));
        SetWindowPos(Window, nullptr, suggested.left, suggested.top, frame.right - frame.left,
            frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        Window = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

void TMainForm::OnActivate(bool active)
{
    if (!active) {
        const HWND focus = GetFocus();
        // IsChild also accepts deeper descendants, such as the edit box in a spin field. With the
        // focus elsewhere, the control remembered before is kept.
        if (focus && IsChild(Window, focus))
            SavedFocus = focus;
        return;
    }
    // On the first activation nothing is remembered, and later the remembered control may have
    // been disabled; the first usable one in tab order then takes its place.
    if (!SavedFocus || !IsWindow(SavedFocus) || !IsWindowEnabled(SavedFocus))
        SavedFocus = FirstTabControl();
    if (SavedFocus)
        SetFocus(SavedFocus);
}

void TMainForm::OnCommand(int id, int code)
{
    const auto found = NamesById.find(id);
    if (found == NamesById.end())
        return;
    const std::string& name = found->second;
    if (name == "LoadRomButton" && code == BN_CLICKED)
        LoadRomButtonClick();
    else if (name == "SaveCurrentButton" && code == BN_CLICKED)
        SaveCurrentButtonClick();
    else if (name == "TeamSelect" && code == CBN_SELCHANGE) {
        // A screen reader hears of the new value before the action runs. CBN_SELCHANGE comes from
        // the user's choice only, not from a selection set by CB_SETCURSEL.
        AccessibleObject::ValueChanged(Control(name));
        TeamSelectSelect();
    }
}

void TMainForm::OnDropFiles(HDROP drop)
{
    // Taken over before the check below, so that a refused drop is released too.
    const TDroppedFiles dropped(drop);
    // The error box and the file dialog disable the window while they are
    // open, yet under Wine a drop reaches it all the same.
    if (!IsWindowEnabled(Window))
        return;
    RunHandler(Window, [&] {
        // The names are read inside the handler, so a failure there is also shown in the error
        // box. Without a path to load, nothing happens.
        if (const auto path = DroppedRomPath(dropped.Items()))
            Actions.RomFileDropped(*path);
    });
}

void TMainForm::LoadRomButtonClick()
{
    RunHandler(Window, [this] { Actions.LoadRomButtonClick(); });
}

void TMainForm::TeamSelectSelect()
{
    RunHandler(Window, [this] { Actions.TeamSelectSelect(); });
}

void TMainForm::SaveCurrentButtonClick()
{
    RunHandler(Window, [this] { Actions.SaveCurrentButtonClick(); });
}

std::string TMainForm::FieldText(int number) const
{
    return SpinEdit::Text(FieldByNumber(number));
}

void TMainForm::SetFieldText(int number, const std::string& text)
{
    SpinEdit::SetText(FieldByNumber(number), text);
}

void TMainForm::SetFieldEnabled(int number, bool enabled)
{
    SpinEdit::SetEnabled(FieldByNumber(number), enabled);
}

int TMainForm::TeamIndex() const
{
    // With nothing selected this is CB_ERR, which is -1.
    return static_cast<int>(SendMessageW(Control("TeamSelect"), CB_GETCURSEL, 0, 0));
}

std::string TMainForm::TeamText() const
{
    return DropDownList::Text(Control("TeamSelect"));
}

void TMainForm::SetTeamSelectEnabled(bool enabled)
{
    EnableWindow(Control("TeamSelect"), enabled);
}

void TMainForm::SetSaveCurrentEnabled(bool enabled)
{
    EnableWindow(Control("SaveCurrentButton"), enabled);
}

void TMainForm::LoadTeamPicture(const std::string& path)
{
    // A failure is thrown on to the caller; when an event led here, RunHandler catches it and
    // shows it.
    ImageBox::LoadFromFile(Control("TeamAvatarsImage"), path);
}

bool TMainForm::RunOpenRomDialog(std::string& path)
{
    // False means the user cancelled, and `path` is then unchanged; other failures are thrown.
    return OpenRom.Execute(Window, path);
}

void TMainForm::SetOpenRomDialogPath(const std::string& path)
{
    OpenRom.StartFrom(path);
}

std::string TMainForm::ProgramDirectory() const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::ProgramDirectory();
}
