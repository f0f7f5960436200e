#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct TColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 255;
};

// One character of a text map and the colour it stands for. The order of a
// legend is the order of the palette, so its first entry is index 0.
struct TLegendEntry {
    char Symbol;
    TColour Colour;
};

using TLegend = std::span<const TLegendEntry>;
using TTextMap = std::span<const std::string_view>;

inline constexpr int PaletteSize = 256;

// A picture of palette indices, rows from the top. The palette always has
// PaletteSize entries; those past the legend are black and unused.
class TIndexedImage {
public:
    // A picture filled with the legend's first colour.
    TIndexedImage(int width, int height, TLegend legend);

    // A picture with one pixel per character of `rows`.
    static TIndexedImage FromMap(TTextMap rows, TLegend legend);

    int Width() const { return ImageWidth; }
    int Height() const { return ImageHeight; }
    const std::vector<TColour>& Palette() const { return Colours; }
    std::uint8_t At(int x, int y) const;
    bool IsTransparent(int x, int y) const { return Colours[At(x, y)].Alpha == 0; }

    // Paints one run of map characters starting at (left, y).
    void PaintRow(int left, int y, std::string_view symbols);

private:
    int ImageWidth;
    int ImageHeight;
    std::vector<TLegendEntry> Legend;
    std::vector<TColour> Colours;
    std::vector<std::uint8_t> Pixels;
};
