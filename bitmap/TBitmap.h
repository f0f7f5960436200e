#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A decoded BMP image, clipped to the part the window can show.
struct TBitmap {
    int Width = 0;  // of Pixels, at most the clip width
    int Height = 0; // of Pixels, at most the clip height
    std::vector<std::uint32_t> Pixels; // 0xFFRRGGBB, top row first, Width*Height
    // Pixels of exactly this colour are not drawn: the colour of the whole
    // image's bottom-left pixel, or white for a 1-bit bitmap.
    std::uint32_t TransparentColor = 0;

    bool Empty() const { return Width == 0 || Height == 0; }
};

// Decodes a BMP file held in memory, keeping only its top-left
// clipWidth x clipHeight pixels. An empty input gives an empty bitmap.
// Throws TEditorError "Stream read error" or "Bitmap image is not valid".
TBitmap DecodeBitmap(std::span<const std::uint8_t> data, int clipWidth, int clipHeight);

// Reads and decodes a BMP file, as DecodeBitmap. A file that cannot be opened
// or read throws TEditorError "Cannot open file "<path>". <reason>".
TBitmap LoadBitmapFile(const std::string& path, int clipWidth, int clipHeight);
