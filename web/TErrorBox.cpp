/*
 * Fills and opens the page's modal dialog, and gives the focus back once it is closed. The element
 * focused before is held in Tarnwick.focusBeforeBox, a single slot, so a second show before the
 * close would overwrite it.
 */
#include "web/TErrorBox.h"

#include <emscripten.h>

// Texts by their length: a pasted field text can hold a NUL, and the box
// shows the whole of it.
EM_JS(void, js_show_error_box, (const char* caption, int captionLength, const char* text, int length), {
    var box = document.getElementById("ErrorBox");
    Tarnwick.focusBeforeBox = document.activeElement;
    var decoder = new TextDecoder();
    document.getElementById("ErrorBoxCaption").textContent =
        decoder.decode(HEAPU8.subarray(caption, caption + captionLength));
    document.getElementById("ErrorBoxText").textContent = decoder.decode(HEAPU8.subarray(text, text + length));
    box.showModal();
    document.getElementById("ErrorBoxOK").focus();
});

EM_JS(void, js_restore_focus, (), {
    var before = Tarnwick.focusBeforeBox;
    Tarnwick.focusBeforeBox = null;
    if (before && before !== document.body && before.isConnected) {
        // The browser runs focus handlers inside focus(), so the flag is up just while they run
        // and lets them tell a restored focus from one the user made.
        Tarnwick.restoringFocus = true;
        before.focus();
        Tarnwick.restoringFocus = false;
    }
});

void ShowErrorBox(const TErrorBoxContent& content)
{
    js_show_error_box(content.Caption.data(), static_cast<int>(content.Caption.size()), content.Text.data(),
        static_cast<int>(content.Text.size()));
}

void ErrorBoxClosed()
{
    js_restore_focus();
}
