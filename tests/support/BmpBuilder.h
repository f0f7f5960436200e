#pragma once

#include "bitmap/BmpFormat.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// Writes BMP files byte by byte, so that the tests and the fuzz seeds can lay
// out every header variant and every kind of damage, with the decoder's own
// numbers of the format.
struct TBmpBuilder {
    std::uint32_t HeaderSize = BmpFormat::InfoHeaderSize; // sizes no decoder knows work too
    std::int32_t Width = 1;
    std::int32_t Height = 1; // negative: top-down
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = BmpFormat::BiRgb;
    std::uint32_t ColorsUsed = 0;
    // The {} let designated initializers leave these out without a warning.
    std::vector<std::uint32_t> Palette {}; // 0xRRGGBB
    std::vector<std::uint32_t> Masks {};   // inside headers of 52 bytes or more but OS/2's, else after the header
    std::vector<std::uint8_t> Pixels {};   // as stored
    std::optional<std::uint32_t> PixelOffset {}; // default: right after the colour table

    std::vector<std::uint8_t> Bytes() const;

    static void Put16(std::vector<std::uint8_t>& out, std::uint16_t value);
    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t value);
    static void Patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);
};

// Stored rows, each padded to a multiple of four bytes.
std::vector<std::uint8_t> Rows(std::initializer_list<std::vector<std::uint8_t>> rows);

// A 0xRRGGBB colour as the blue, green, red bytes of a 24-bit pixel.
std::vector<std::uint8_t> Bgr(std::initializer_list<std::uint32_t> colours);
