// The page's entry: the window binds to the page's controls, and the page's
// events come in through the functions below.

#include "form/WindowRules.h"
#include "web/TMainForm.h"

#include <emscripten.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<TMainForm> MainForm;

TSpinArrowPress::TArrow Arrow(int code)
{
    using TArrow = TSpinArrowPress::TArrow;
    return code == 1 ? TArrow::Up : code == 2 ? TArrow::Down : TArrow::None;
}

// Type-ahead and the arrow keys on the list, open or closed: 0 when the key
// is left to the list, 1 when the list took it, 2 when the selection changed
// too and the page is to run the selection event. The key's answer comes
// before any file access, which would return to the page before it is done.
int ListOutcome(bool handled, bool runSelect)
{
    return handled ? (runSelect ? 2 : 1) : 0;
}

// The page's codes for the keys the team list moves on (page.js).
constexpr TListKeyCodes PageListKeys = {.Left = 1, .Up = 2, .Right = 3, .Down = 4, .Home = 5, .End = 6};

// The page's codes for what a dropped item is (page.js).
TDroppedKind DroppedKind(int code)
{
    return code == 0 ? TDroppedKind::File : code == 1 ? TDroppedKind::Folder : TDroppedKind::Other;
}

} // namespace

EM_JS(void, js_listen, (), {
    Tarnwick.listen();
});

extern "C" {

EMSCRIPTEN_KEEPALIVE void WebLoadRomButtonClick() { MainForm->LoadRomButtonClick(); }
EMSCRIPTEN_KEEPALIVE void WebSaveCurrentButtonClick() { MainForm->SaveCurrentButtonClick(); }
EMSCRIPTEN_KEEPALIVE void WebTeamSelectPicked() { MainForm->TeamSelectSelect(); }
EMSCRIPTEN_KEEPALIVE void WebTeamSelectItemPicked(int index) { MainForm->TeamSelectItemPicked(index); }

EMSCRIPTEN_KEEPALIVE int WebTeamSelectType(const char* letters)
{
    bool runSelect = false;
    const bool handled = MainForm->TeamList().Type(letters, runSelect);
    return ListOutcome(handled, runSelect);
}

EMSCRIPTEN_KEEPALIVE int WebTeamSelectKey(int code)
{
    const auto key = ListKey(code, PageListKeys);
    if (!key)
        return 0;
    bool runSelect = false;
    const bool handled = MainForm->TeamList().Key(*key, runSelect);
    return ListOutcome(handled, runSelect);
}

// Enter on a push button: 0 when the page is to refuse it.
EMSCRIPTEN_KEEPALIVE int WebButtonEnter(int autoRepeat) { return EnterClicksButton(true, autoRepeat != 0); }

EMSCRIPTEN_KEEPALIVE void WebFieldStep(int number, int delta) { MainForm->FieldByNumber(number).Step(delta); }
EMSCRIPTEN_KEEPALIVE int WebFieldAcceptsTyping(int number, const char* typed)
{
    return MainForm->FieldByNumber(number).AcceptsTyping(typed);
}
EMSCRIPTEN_KEEPALIVE int WebFieldAcceptsCommit(int number, const char* committed)
{
    return MainForm->FieldByNumber(number).AcceptsCommit(committed);
}
EMSCRIPTEN_KEEPALIVE void WebFieldChanged(int number) { MainForm->FieldByNumber(number).Changed(); }
// How the focus came and went, as the page tells: 0 by the keyboard, 1 by
// a click into the text, 2 given back; 0 to another control, 1 to another
// window (the error box, another program).
EMSCRIPTEN_KEEPALIVE void WebFieldFocus(int number, int entry)
{
    MainForm->FieldByNumber(number).Entered(entry == 1 ? TFieldEntry::TextClick
            : entry == 2                                ? TFieldEntry::FocusReturned
                                                        : TFieldEntry::Keyboard);
}
EMSCRIPTEN_KEEPALIVE void WebFieldLeave(int number, int exit)
{
    MainForm->FieldByNumber(number).Left(exit == 1 ? TFieldExit::OtherWindow : TFieldExit::OtherControl);
}

EMSCRIPTEN_KEEPALIVE int WebArrowPress(int number, int arrow)
{
    return MainForm->FieldByNumber(number).ArrowPress(Arrow(arrow));
}
EMSCRIPTEN_KEEPALIVE void WebArrowMove(int number, int arrow)
{
    MainForm->FieldByNumber(number).ArrowMove(Arrow(arrow));
}
EMSCRIPTEN_KEEPALIVE void WebArrowRelease(int number, int arrow)
{
    MainForm->FieldByNumber(number).ArrowRelease(Arrow(arrow));
}
EMSCRIPTEN_KEEPALIVE void WebArrowCancel(int number) { MainForm->FieldByNumber(number).ArrowCancel(); }

EMSCRIPTEN_KEEPALIVE int WebTabKey(int backwards) { return MainForm->TabAround(backwards != 0); }

// A drop on the window, item by item: its kind (the page's codes below) and
// its name. 1 when it brings a ROM image, which the page then keeps under
// that name and hands to WebRomFileDropped.
EMSCRIPTEN_KEEPALIVE int WebDropTaken(int count, const int* kinds, const char* const* names)
{
    std::vector<TDroppedItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back({.Path = names[i], .Kind = DroppedKind(kinds[i])});
    return MainForm->TakesDrop(items);
}
EMSCRIPTEN_KEEPALIVE void WebRomFileDropped(const char* name) { MainForm->RomFileDropped(name); }

} // extern "C"

int main()
{
    MainForm = std::make_unique<TMainForm>();
    js_listen();
    return 0;
}
