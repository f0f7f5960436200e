#include "web/TErrorBox.h"

#include <emscripten.h>

// Texts by their length: a pasted field text can hold a NUL, and the box
// shows the whole of it.
EM_ASYNC_JS(void, js_show_error_box, (const char* caption, int captionLength, const char* text, int length), {
    var decoder = new TextDecoder();
    await Tarnwick.showErrorBox(decoder.decode(HEAPU8.subarray(caption, caption + captionLength)),
        decoder.decode(HEAPU8.subarray(text, text + length)));
});

void ShowErrorBox(const TErrorBoxContent& content)
{
    js_show_error_box(content.Caption.data(), static_cast<int>(content.Caption.size()), content.Text.data(),
        static_cast<int>(content.Text.size()));
}
