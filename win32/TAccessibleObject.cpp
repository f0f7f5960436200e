/*
 * Makes a window describe itself to screen readers. Attach puts a description on the heap and ties
 * it to the window twice, as a property that marks the window and as the data of a subclass
 * procedure. When WM_GETOBJECT asks for the client area, that procedure wraps the system's
 * standard object in a new TAccessible, which answers some questions from its own copy of the
 * description and passes the others on. The window's description is deleted at WM_NCDESTROY, while
 * an object that a client still holds lives on by its reference count.
 */
#include "win32/TAccessibleObject.h"

#include "form/AccessibleNames.h"
#include "form/TMainFormLayout.h"
#include "platform/WindowsText.h"
#include "win32/SystemLibrary.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <new>

namespace {

// Written out: the IID_IAccessible of mingw's static libraries is another ID.
constexpr GUID AccessibleId = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Together with AccessibleProc this identifies the subclass, so setting and removing it must use
// the same number.
constexpr UINT_PTR SubclassId = 1;
// Marks a window that answers already, with its description.
constexpr wchar_t DescriptionProperty[] = L"TarnwickAccessibleDescription";

// oleacc brings COM and OLE automation along, which the window does not need
// until a screen reader asks for it.
struct TAccessibilityLibrary {
    // decltype takes only the types from the headers' declarations, so naming these functions here
    // does not link the program to their libraries.
    decltype(&CreateStdAccessibleObject) CreateStandard = nullptr;
    decltype(&LresultFromObject) Lresult = nullptr;
    decltype(&SysAllocStringLen) AllocString = nullptr;

    // AnswerGetObject makes no object unless all three are there, which is why ReturnText can call
    // AllocString unchecked.
    bool Loaded() const { return CreateStandard && Lresult && AllocString; }
};

const TAccessibilityLibrary& Library()
{
    // Filled once, by the first call; a library that failed to load then is not tried again. The
    // modules are not freed, so the function pointers stay valid.
    static const TAccessibilityLibrary library = [] {
        // An object handed to another process lives in the thread's apartment.
        const HMODULE com = LoadSystemLibrary(L"ole32.dll");
        const auto initialize = LibraryFunction<decltype(&CoInitializeEx)>(com, "CoInitializeEx");
        if (initialize)
            initialize(nullptr, COINIT_APARTMENTTHREADED);
        TAccessibilityLibrary loaded;
        const HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        loaded.CreateStandard = LibraryFunction<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        loaded.Lresult = LibraryFunction<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        const HMODULE automation = LoadSystemLibrary(L"oleaut32.dll");
        loaded.AllocString = LibraryFunction<decltype(&SysAllocStringLen)>(automation, "SysAllocStringLen");
        return loaded;
    }();
    return library;
}

bool IsSelf(const VARIANT& child)
{
    // The type is checked before lVal is read, since a VARIANT of another type holds something
    // else there.
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The string returned belongs to the caller. Empty text gives an empty string rather than null, so
// null here means that memory ran out.
HRESULT ReturnText(const std::wstring& text, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = Library().AllocString(text.c_str(), static_cast<UINT>(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

std::wstring WindowText(HWND window)
{
    // One more unit than the length leaves room for the closing null. A text of 3 gets a buffer of
    // 4, and the count that GetWindowTextW returns cuts it back to 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring SelectedItem(HWND list)
{
    const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    const auto item = static_cast<WPARAM>(selected);
    // With nothing selected the list is not asked for a length, and the answer is empty text.
    const LRESULT length = selected == CB_ERR ? CB_ERR : SendMessageW(list, CB_GETLBTEXTLEN, item, 0);
    if (length == CB_ERR)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

LONG SystemRole(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Grouping: return ROLE_SYSTEM_GROUPING;
    case TAccessibleRole::Label: return ROLE_SYSTEM_STATICTEXT;
    case TAccessibleRole::ComboBox: return ROLE_SYSTEM_COMBOBOX;
    case TAccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case TAccessibleRole::Image: return ROLE_SYSTEM_GRAPHIC;
    case TAccessibleRole::SpinButton: return ROLE_SYSTEM_SPINBUTTON;
    case TAccessibleRole::Alert: return ROLE_SYSTEM_ALERT;
    }
    // Reached only by a role that has no case above.
    return ROLE_SYSTEM_CLIENT;
}

// The window's client area as its description says, everything else as the
// system's standard object for it says.
class TAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to `standard`, which the destructor gives back. The
    // description is copied because the window may delete its own while a client still holds this
    // object.
    TAccessible(IAccessible* standard, HWND window, const AccessibleObject::TDescription& description)
        : Standard(standard), Window(window), Description(description)
    {
    }

    // A copy would release Standard a second time.
    TAccessible(const TAccessible&) = delete;
    TAccessible& operator=(const TAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IUnknown is reached by way of both bases. Answering it through IAccessible each time
        // gives one and the same pointer, by which COM clients tell whether two interfaces belong
        // to one object.
        if (IsEqualGUID(id, __uuidof(IUnknown)) || IsEqualGUID(id, __uuidof(IDispatch)) || IsEqualGUID(id, AccessibleId))
            *object = static_cast<IAccessible*>(this);
        else if (IsEqualGUID(id, __uuidof(IOleWindow)))
            *object = static_cast<IOleWindow*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Each pointer handed out carries a reference that the client releases.
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone after the delete. The atomic
        // decrement lets just one caller see zero.
        const ULONG left = --References;
        if (left == 0)
            delete this;
        return left;
    }

    // Late binding would reach the standard object's answers, not these.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return Standard->get_accParent(parent); }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        // A leaf hides the children that the standard object would count; accNavigate must agree
        // with this.
        if (!Description.Leaf)
            return Standard->get_accChildCount(count);
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return Standard->get_accChild(child, object);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // An empty Name is answered as empty text, unlike an empty Description, which falls back
        // to the standard object.
        return IsSelf(child) ? ReturnText(Description.Name, name) : Standard->get_accName(child, name);
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (!IsSelf(child) || Description.Value == AccessibleObject::TValueSource::System)
            return Standard->get_accValue(child, value);
        // A client can hold this object longer than the window lives, and the text is read from
        // the window at each call rather than stored.
        if (!IsWindow(Window))
            return E_FAIL;
        const bool text = Description.Value == AccessibleObject::TValueSource::WindowText;
        return ReturnText(text ? WindowText(Window) : SelectedItem(Window), value);
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (!IsSelf(child) || Description.Description.empty())
            return Standard->get_accDescription(child, description);
        return ReturnText(Description.Description, description);
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child))
            return Standard->get_accRole(child, role);
        if (!role)
            return E_POINTER;
        role->vt = VT_I4;
        role->lVal = Description.Role;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        // State is left to the standard object, so focus and disabling show as the system sees
        // them.
        return Standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return Standard->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return Standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return Standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return Standard->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override { return Standard->get_accSelection(selection); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return Standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return Standard->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return Standard->accLocation(left, top, width, height, child);
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        // Only the way down from a leaf is answered here; moves to its neighbours, and those
        // starting at a child, go to the standard object. S_FALSE with an empty VARIANT says that
        // nothing lies that way.
        if (!Description.Leaf || !IsSelf(start) || (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD))
            return Standard->accNavigate(direction, start, end);
        if (!end)
            return E_POINTER;
        end->vt = VT_EMPTY;
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override
    {
        return Standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return Standard->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return Standard->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override { return Standard->put_accValue(child, value); }

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = Window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    // Private, so that the object can only live on the heap and end through Release.
    ~TAccessible() { Standard->Release(); }

    // Starts with the creator's own reference, which AnswerGetObject gives up once the object is
    // handed over.
    std::atomic<ULONG> References {1};
    IAccessible* Standard;
    HWND Window;
    AccessibleObject::TDescription Description;
};

// The answer to a request for the client area's object; nothing for any
// other object, or when none can be made.
LRESULT AnswerGetObject(HWND window, WPARAM flags, LPARAM objectId, const AccessibleObject::TDescription& description)
{
    // OBJID_CLIENT is negative, -4 as a LONG. Cutting lParam to 32 bits first makes 0xFFFFFFFC
    // match whether or not its upper half was filled with the sign.
    if (static_cast<LONG>(static_cast<DWORD>(objectId)) != OBJID_CLIENT)
        return 0;
    // Asked for only after the object id matched, so requests for other objects load no library.
    const TAccessibilityLibrary& library = Library();
    IAccessible* standard = nullptr;
    if (!library.Loaded()
        || FAILED(library.CreateStandard(window, OBJID_CLIENT, AccessibleId, reinterpret_cast<void**>(&standard))))
        return 0;
    TAccessible* object = nullptr;
    try {
        object = new TAccessible(standard, window, description);
    } catch (const std::bad_alloc&) {
        // Copying the description can run out of memory too. No TAccessible exists then to release
        // the standard object, and the exception must not leave the window procedure.
        standard->Release();
        return 0;
    }
    const LRESULT result = library.Lresult(AccessibleId, flags, static_cast<IAccessible*>(object));
    // LresultFromObject keeps a reference of its own for the client. Had it failed, this release
    // would be the last and would delete the object together with its standard one.
    object->Release();
    // A failure comes back as a negative code; as 0 it makes AccessibleProc pass the request on to
    // the default handling.
    return result > 0 ? result : 0;
}

LRESULT CALLBACK AccessibleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* description = reinterpret_cast<AccessibleObject::TDescription*>(data);
    switch (message) {
    case WM_GETOBJECT:
        // Zero means no answer of ours, and the message goes on down the chain.
        if (const LRESULT answer = AnswerGetObject(window, wParam, lParam, *description))
            return answer;
        break;
    case WM_NCDESTROY:
        // The last message the window gets: the subclass and the property, which both hold the
        // pointer, go before the description does. The message itself is still passed on below.
        RemoveWindowSubclass(window, AccessibleProc, SubclassId);
        RemovePropW(window, DescriptionProperty);
        delete description;
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

std::wstring ClassOf(HWND window)
{
    // A longer class name is cut to 15 characters, which does no harm to comparisons with names of
    // 6 such as "Static". If the call fails, the name stays empty.
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return name;
}

// The message of a message box: its one static control with text, the icon aside.
std::wstring BoxMessage(HWND box)
{
    // Goes through the direct children and takes the first that fits. The static control's type is
    // a number in the low style bits, not a flag, so it is masked out and compared whole.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON
            && GetWindowTextLengthW(child) > 0)
            return WindowText(child);
    }
    // Left empty, the description falls back to what the standard object says.
    return {};
}

} // namespace

namespace AccessibleObject {

TDescription ForControl(const TControlLayout& control)
{
    TDescription description;
    description.Name = Utf16ShownFromUtf8(AccessibleName(control));
    description.Role = SystemRole(AccessibleRole(control));
    // The other kinds keep the defaults: their value and children come from the standard object.
    if (control.Kind == TControlKind::SpinField) {
        description.Value = TValueSource::WindowText;
        description.Leaf = true;
    } else if (control.Kind == TControlKind::DropDownList) {
        description.Value = TValueSource::ListSelection;
    }
    return description;
}

void Attach(HWND window, TDescription description)
{
    // The property makes a second call harmless: it returns before anything is allocated, and the
    // first description stays.
    if (!window || GetPropW(window, DescriptionProperty))
        return;
    // Owned here until the subclass is set, so each failure below deletes it; from then on
    // WM_NCDESTROY does.
    auto* owned = new TDescription(std::move(description));
    if (!SetPropW(window, DescriptionProperty, owned)) {
        delete owned;
        return;
    }
    if (!SetWindowSubclass(window, AccessibleProc, SubclassId, reinterpret_cast<DWORD_PTR>(owned))) {
        // Without this the property would point to freed memory and keep a later Attach from
        // trying again.
        RemovePropW(window, DescriptionProperty);
        delete owned;
    }
}

void AttachAlert(HWND box) noexcept
{
    // #32770 is the system's class for dialogs. Checking the property here as well keeps a
    // repeated call from announcing the same box twice.
    if (!box || ClassOf(box) != L"#32770" || GetPropW(box, DescriptionProperty))
        return;
    try {
        TDescription description;
        description.Name = WindowText(box);
        description.Role = SystemRole(ErrorBoxRole);
        description.Description = BoxMessage(box);
        Attach(box, std::move(description));
    } catch (const std::bad_alloc&) {
        // The box is shown all the same, as the system describes it.
        return;
    }
    // Sent after Attach, since a screen reader may answer the event by asking for the object at
    // once and should then find the new description.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, box, OBJID_CLIENT, CHILDID_SELF);
}

void ValueChanged(HWND window)
{
    // The event carries no value; a listener asks get_accValue, which reads the window at that
    // moment. Call this once the window already shows the new value.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace AccessibleObject
