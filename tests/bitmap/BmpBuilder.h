#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// Writes BMP files byte by byte, so that the tests and the fuzz seeds can lay
// out every header variant and every kind of damage.
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t Os2ShortHeaderSize = 16;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t V2HeaderSize = 52;
constexpr std::uint32_t V3HeaderSize = 56;
constexpr std::uint32_t Os2HeaderSize = 64;
constexpr std::uint32_t V4HeaderSize = 108;
constexpr std::uint32_t V5HeaderSize = 124;

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitfields = 3;
constexpr std::uint32_t BiAlphaBitfields = 6;

struct TBmpBuilder {
    std::uint32_t HeaderSize = InfoHeaderSize; // sizes no decoder knows work too
    std::int32_t Width = 1;
    std::int32_t Height = 1; // negative: top-down
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = BiRgb;
    std::uint32_t ColorsUsed = 0;
    // The {} let designated initializers leave these out without a warning.
    std::vector<std::uint32_t> Palette {}; // 0xRRGGBB
    std::vector<std::uint32_t> Masks {};   // inside headers of 52 bytes or more but OS/2's, else after the header
    std::vector<std::uint8_t> Pixels {};   // as stored
    std::optional<std::uint32_t> PixelOffset {}; // default: right after the colour table

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out { 'B', 'M' };
        Put32(out, 0); // file size, patched below
        Put32(out, 0);
        Put32(out, 0); // pixel offset, patched below
        const std::size_t start = out.size();
        Put32(out, HeaderSize);
        if (HeaderSize == CoreHeaderSize) {
            Put16(out, static_cast<std::uint16_t>(Width));
            Put16(out, static_cast<std::uint16_t>(Height));
            Put16(out, Planes);
            Put16(out, BitCount);
        } else {
            Put32(out, static_cast<std::uint32_t>(Width));
            Put32(out, static_cast<std::uint32_t>(Height));
            Put16(out, Planes);
            Put16(out, BitCount);
            Put32(out, Compression);
            Put32(out, 0);    // image size
            Put32(out, 2835); // 72 dpi
            Put32(out, 2835);
            Put32(out, ColorsUsed);
            Put32(out, 0); // important colours
            std::size_t inside = 0; // masks within the header: V2 has three, OS/2's none
            if (HeaderSize >= V2HeaderSize && HeaderSize != Os2HeaderSize)
                inside = HeaderSize == V2HeaderSize ? 3 : 4;
            for (std::size_t i = 0; i < inside; ++i)
                Put32(out, i < Masks.size() ? Masks[i] : 0);
            if (HeaderSize >= V4HeaderSize)
                Put32(out, 0x73524742); // 'sRGB'
            out.resize(start + HeaderSize, 0); // also cuts the short OS/2 header after the bit count
            if (inside == 0)
                for (std::uint32_t mask : Masks)
                    Put32(out, mask);
        }
        for (std::uint32_t colour : Palette) {
            out.push_back(static_cast<std::uint8_t>(colour));
            out.push_back(static_cast<std::uint8_t>(colour >> 8));
            out.push_back(static_cast<std::uint8_t>(colour >> 16));
            if (HeaderSize != CoreHeaderSize)
                out.push_back(0);
        }
        const std::uint32_t offset = PixelOffset.value_or(static_cast<std::uint32_t>(out.size()));
        if (offset > out.size() && offset - out.size() < 1024)
            out.resize(offset, 0xEE);
        Patch32(out, 10, offset);
        out.insert(out.end(), Pixels.begin(), Pixels.end());
        Patch32(out, 2, static_cast<std::uint32_t>(out.size()));
        return out;
    }

    static void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        Put16(out, static_cast<std::uint16_t>(value));
        Put16(out, static_cast<std::uint16_t>(value >> 16));
    }

    static void Patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
};

// Stored rows, each padded to a multiple of four bytes.
inline std::vector<std::uint8_t> Rows(std::initializer_list<std::vector<std::uint8_t>> rows)
{
    std::vector<std::uint8_t> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

// A 0xRRGGBB colour as the blue, green, red bytes of a 24-bit pixel.
inline std::vector<std::uint8_t> Bgr(std::initializer_list<std::uint32_t> colours)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t colour : colours) {
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}
