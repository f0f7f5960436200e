#include "web/TErrorBox.h"

#include "form/ErrorBoxText.h"

#include <emscripten.h>

// The text by its length: a pasted field text can hold a NUL, and the box
// shows the whole of it.
EM_JS(void, js_show_error_box, (const char* text, int length), {
    var box = document.getElementById("ErrorBox");
    Tarnwick.focusBeforeBox = document.activeElement;
    document.getElementById("ErrorBoxText").textContent =
        new TextDecoder().decode(HEAPU8.subarray(text, text + length));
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
    const std::string text = ErrorBoxText(message);
    js_show_error_box(text.data(), static_cast<int>(text.size()));
}

void ErrorBoxClosed()
{
    js_restore_focus();
}
