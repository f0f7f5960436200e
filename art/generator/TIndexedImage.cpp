/*
 * Stores a picture as one palette index per pixel, with the index being the position of a symbol
 * in the legend. FromMap sizes the picture from its text rows and hands each row to PaintRow,
 * which looks the symbols up and writes the indices that At reads back. The constructor copies the
 * spans it is given, so the caller's legend may go away afterwards.
 */
#include "art/generator/TIndexedImage.h"

#include <stdexcept>
#include <string>

TIndexedImage::TIndexedImage(int width, int height, TLegend legend)
    : ImageWidth(width), ImageHeight(height), Legend(legend.begin(), legend.end()),
      Colours(PaletteSize), Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("empty picture");
    if (legend.empty() || legend.size() > PaletteSize)
        throw std::invalid_argument("a legend needs 1 to 256 colours");
    for (std::size_t i = 0; i < legend.size(); ++i) {
        // A repeated symbol would make its later entry unreachable, as PaintRow stops at the first
        // match.
        for (std::size_t j = 0; j < i; ++j) {
            if (legend[j].Symbol == legend[i].Symbol)
                throw std::invalid_argument(std::string("symbol '") + legend[i].Symbol + "' is in the legend twice");
        }
        Colours[i] = legend[i].Colour;
    }
    for (std::size_t i = legend.size(); i < Colours.size(); ++i)
        Colours[i] = TColour{0, 0, 0, 255};
}

TIndexedImage TIndexedImage::FromMap(TTextMap rows, TLegend legend)
{
    if (rows.empty())
        throw std::invalid_argument("empty map");
    // The first row sets the width the other rows must match.
    TIndexedImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), legend);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != rows.front().size())
            throw std::invalid_argument("map row " + std::to_string(y) + " has a different length");
        image.PaintRow(0, static_cast<int>(y), rows[y]);
    }
    return image;
}

std::uint8_t TIndexedImage::At(int x, int y) const
{
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(ImageWidth) + static_cast<std::size_t>(x)];
}

void TIndexedImage::PaintRow(int left, int y, std::string_view symbols)
{
    // A run may end exactly at the right edge: left 6 with 4 symbols fits a width of 10.
    if (y < 0 || y >= ImageHeight || left < 0 || left + static_cast<int>(symbols.size()) > ImageWidth)
        throw std::invalid_argument("map row " + std::to_string(y) + " does not fit the picture");
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        std::size_t index = 0;
        while (index < Legend.size() && Legend[index].Symbol != symbols[i])
            ++index;
        if (index == Legend.size())
            throw std::invalid_argument(std::string("symbol '") + symbols[i] + "' is not in the legend");
        // Rows lie one after another, so (3, 2) in a picture 10 wide is pixel 23. The cast is
        // lossless, since a legend has at most 256 entries and the index at most 255.
        Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(ImageWidth) + static_cast<std::size_t>(left) + i] =
            static_cast<std::uint8_t>(index);
    }
}
