#pragma once

#include <cstddef>
#include <cstdint>

// The numbers of the BMP file format that the decoder knows, shared with
// whatever writes BMP files to feed it (tests, fuzz seeds, benchmarks).
namespace BmpFormat {

inline constexpr std::size_t FileHeaderSize = 14; // "BM", file size, two reserved words, pixel offset
inline constexpr std::size_t FileSizeAt = 2;     // in the file header
inline constexpr std::size_t PixelOffsetAt = 10; // in the file header

// Sizes of the info header, which tell its versions apart.
inline constexpr std::uint32_t CoreHeaderSize = 12;     // OS/2 1.x
inline constexpr std::uint32_t Os2ShortHeaderSize = 16; // OS/2 2.x without its optional fields
inline constexpr std::uint32_t InfoHeaderSize = 40;
inline constexpr std::uint32_t V2HeaderSize = 52; // adds the RGB masks
inline constexpr std::uint32_t V3HeaderSize = 56; // adds the alpha mask
inline constexpr std::uint32_t Os2HeaderSize = 64;
inline constexpr std::uint32_t V4HeaderSize = 108;
inline constexpr std::uint32_t V5HeaderSize = 124;

// Compression methods.
inline constexpr std::uint32_t BiRgb = 0;
inline constexpr std::uint32_t BiRle8 = 1;
inline constexpr std::uint32_t BiRle4 = 2;
inline constexpr std::uint32_t BiBitfields = 3;
inline constexpr std::uint32_t BiAlphaBitfields = 6;

} // namespace BmpFormat
