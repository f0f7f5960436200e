#pragma once

#include "art/generator/TIndexedImage.h"

#include <cstdint>
#include <span>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Windows bitmap, 8 bits per pixel with the full palette, rows bottom-up.
TBytes EncodeBmp(const TIndexedImage& image);

// Classic icon file: one 8-bit DIB per picture, transparent pixels masked out
// by the 1-bit AND mask. Pictures up to 255 pixels square.
TBytes EncodeIco(std::span<const TIndexedImage> images);

// PNG with the full palette, transparency in tRNS, by Qt's PNG writer.
TBytes EncodePng(const TIndexedImage& image);
