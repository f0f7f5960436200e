#pragma once

#include "bitmap/TBitmap.h"

#include <cstdint>
#include <span>
#include <string>

// The portrait strip, a <canvas>: draws a decoded bitmap unscaled at its
// top-left, leaving out the bitmap's transparent colour.
class TImageBox {
public:
    TImageBox(std::string id, int width, int height);

    void SetBitmap(const TBitmap& bitmap);
    void SetBitmapData(std::span<const std::uint8_t> bmp);
    // Fetches the BMP at `url` beside the page and shows it once it has been
    // read and decoded; throws TEditorError and keeps the old picture otherwise.
    void LoadFromUrl(const std::string& url);
    // Keeps a copy of the BMP at `url` for LoadFromUrl to fall back on offline.
    void Prefetch(const std::string& url);

private:
    std::string Id;
    int Width;
    int Height;
};
