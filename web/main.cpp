// The page's entry: the window binds to the page's controls, and the page's
// events come in through the functions below.

#include "web/TErrorBox.h"
#include "web/TMainForm.h"

#include <emscripten.h>

#include <memory>

namespace {

std::unique_ptr<TMainForm> MainForm;

TSpinArrowPress::TArrow Arrow(int code)
{
    using TArrow = TSpinArrowPress::TArrow;
    return code == 1 ? TArrow::Up : code == 2 ? TArrow::Down : TArrow::None;
}

// Type-ahead and the arrow keys on the closed list: 0 when the key is left
// to the list, 1 when the list took it, 2 when the selection changed too and
// the page is to run the selection event. The key's answer comes before any
// file access, which would return to the page before it is done.
int ListOutcome(bool handled, bool runSelect)
{
    return handled ? (runSelect ? 2 : 1) : 0;
}

} // namespace

EM_JS(void, js_listen, (), {
    Tarnwick.listen();
});

extern "C" {

EMSCRIPTEN_KEEPALIVE void WebLoadRomButtonClick() { MainForm->LoadRomButtonClick(); }
EMSCRIPTEN_KEEPALIVE void WebSaveCurrentButtonClick() { MainForm->SaveCurrentButtonClick(); }
EMSCRIPTEN_KEEPALIVE void WebTeamSelectPicked() { MainForm->TeamSelectSelect(); }

EMSCRIPTEN_KEEPALIVE int WebTeamSelectType(const char* letters)
{
    bool runSelect = false;
    const bool handled = MainForm->TeamList().Type(letters, runSelect);
    return ListOutcome(handled, runSelect);
}

EMSCRIPTEN_KEEPALIVE int WebTeamSelectKey(int key)
{
    bool runSelect = false;
    const bool handled = MainForm->TeamList().Key(static_cast<TDropDownListRules::TKey>(key), runSelect);
    return ListOutcome(handled, runSelect);
}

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
EMSCRIPTEN_KEEPALIVE void WebFieldFocus(int number, int byClickInText)
{
    MainForm->FieldByNumber(number).Focused(byClickInText != 0);
}
EMSCRIPTEN_KEEPALIVE void WebFieldLeave(int number) { MainForm->FieldByNumber(number).Left(); }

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
EMSCRIPTEN_KEEPALIVE void WebErrorBoxClosed() { ErrorBoxClosed(); }

} // extern "C"

int main()
{
    MainForm = std::make_unique<TMainForm>();
    js_listen();
    return 0;
}
