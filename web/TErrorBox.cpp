#include "web/TErrorBox.h"

#include "form/ErrorBoxText.h"

#include <emscripten.h>

EM_JS(void, js_show_error_box, (const char* text), {
    var box = document.getElementById("ErrorBox");
    Tarnwick.focusBeforeBox = document.activeElement;
    document.getElementById("ErrorBoxText").textContent = UTF8ToString(text);
    box.showModal();
    document.getElementById("ErrorBoxOK").focus();
});

EM_JS(void, js_restore_focus, (), {
    var before = Tarnwick.focusBeforeBox;
    Tarnwick.focusBeforeBox = null;
    if (before && before !== document.body && before.isConnected) {
        Tarnwick.restoringFocus = true;
        before.focus();
        Tarnwick.restoringFocus = false;
    }
});

void ShowErrorBox(const std::string& message)
{
    js_show_error_box(ErrorBoxText(message).c_str());
}

void ErrorBoxClosed()
{
    js_restore_focus();
}
