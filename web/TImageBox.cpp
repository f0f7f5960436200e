#include "web/TImageBox.h"

#include "form/WindowRules.h"
#include "platform/ReasonText.h"
#include "error/TEditorError.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>
#include <vector>

// Fetches the file into memory the caller frees. Returns its size, or -1
// with the reason in Tarnwick.error. Offline, the copy fetched last stands in.
EM_ASYNC_JS(int, js_fetch_file, (const char* url, std::uint8_t** data), {
    var address = UTF8ToString(url);
    try {
        var bytes;
        try {
            var response = await fetch(address);
            if (!response.ok) {
                Tarnwick.fail(response.statusText || ("HTTP error " + response.status));
                return -1;
            }
            bytes = new Uint8Array(await response.arrayBuffer());
            Tarnwick.portraits.set(address, bytes);
        } catch (error) {
            if (!(error instanceof TypeError) || !Tarnwick.portraits.has(address))
                throw error;
            bytes = Tarnwick.portraits.get(address);
        }
        var memory = _malloc(Math.max(bytes.length, 1));
        HEAPU8.set(bytes, memory);
        HEAPU32[data >> 2] = memory;
        return bytes.length;
    } catch (error) {
        Tarnwick.fail(error.message || String(error));
        return -1;
    }
});

// Fetched once the page has painted, so that every team's strip shows
// offline too; kept in the page's memory only.
EM_JS(void, js_prefetch, (const char* url), {
    var address = UTF8ToString(url);
    fetch(address).then(function(response) {
        return response.ok ? response.arrayBuffer() : null;
    }).then(function(bytes) {
        if (bytes && !Tarnwick.portraits.has(address))
            Tarnwick.portraits.set(address, new Uint8Array(bytes));
    }).catch(function() {});
});

EM_JS(char*, js_fetch_error, (), {
    return Tarnwick.cString(String(Tarnwick.error));
});

// Draws RGBA pixels, width by height, at the canvas's top-left. Unscaled,
// as in the other editions: one pixel of the picture is one pixel of the
// screen, however much the window has grown with its font or the screen's
// resolution.
EM_JS(void, js_draw, (const char* id, const std::uint8_t* rgba, int width, int height), {
    var image = null;
    if (width > 0 && height > 0) {
        image = new ImageData(width, height);
        image.data.set(HEAPU8.subarray(rgba, rgba + 4 * width * height));
    }
    Tarnwick.drawPicture(UTF8ToString(id), image);
});

TImageBox::TImageBox(std::string id, int width, int height) : Id(std::move(id)), Width(width), Height(height) {}

void TImageBox::SetBitmap(const TBitmap& bitmap)
{
    // Pixels left out are fully transparent; the group box shows through.
    std::vector<std::uint8_t> rgba(bitmap.Pixels.size() * 4);
    for (std::size_t i = 0; i < bitmap.Pixels.size(); ++i) {
        if (const auto colour = DrawnColour(bitmap.Pixels[i], bitmap.TransparentColor)) {
            rgba[4 * i] = static_cast<std::uint8_t>(*colour >> 16);
            rgba[4 * i + 1] = static_cast<std::uint8_t>(*colour >> 8);
            rgba[4 * i + 2] = static_cast<std::uint8_t>(*colour);
            rgba[4 * i + 3] = 0xFF;
        }
    }
    js_draw(Id.c_str(), rgba.data(), bitmap.Width, bitmap.Height);
}

void TImageBox::SetBitmapData(std::span<const std::uint8_t> bmp)
{
    SetBitmap(DecodeBitmap(bmp, Width, Height));
}

void TImageBox::Prefetch(const std::string& url)
{
    js_prefetch(url.c_str());
}

void TImageBox::LoadFromUrl(const std::string& url)
{
    std::uint8_t* data = nullptr;
    const int size = js_fetch_file(url.c_str(), &data);
    if (size < 0) {
        char* reason = js_fetch_error();
        std::string text = reason;
        std::free(reason);
        throw TEditorError::PortraitNotOpened(url, WithoutClosingMarks(text));
    }
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::free(data);
    SetBitmapData(bytes);
}
