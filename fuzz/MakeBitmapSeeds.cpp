// Writes the seed bitmaps of the bitmap fuzz target into the folder given:
// small valid files of each header, bit depth and compression, and a few
// broken ones. Run it again after changing it:
//   fuzz_make_bitmap_seeds fuzz/corpus/bitmap

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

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

constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dpi

void Put16(TBytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(TBytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Append(TBytes& out, const TBytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

struct THeader {
    std::uint32_t Size = InfoHeaderSize;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Compression = BiRgb;
    std::uint32_t ColorsUsed = 0;
    std::uint32_t Planes = 1;
    // Red, green, blue and alpha; written inside headers of 52 bytes or more.
    std::uint32_t Masks[4] = {};
};

TBytes HeaderBytes(const THeader& header)
{
    TBytes out;
    Put32(out, header.Size);
    if (header.Size == CoreHeaderSize) {
        Put16(out, static_cast<std::uint32_t>(header.Width));
        Put16(out, static_cast<std::uint32_t>(header.Height));
        Put16(out, header.Planes);
        Put16(out, header.BitCount);
        return out;
    }
    Put32(out, static_cast<std::uint32_t>(header.Width));
    Put32(out, static_cast<std::uint32_t>(header.Height));
    Put16(out, header.Planes);
    Put16(out, header.BitCount);
    if (header.Size == Os2ShortHeaderSize)
        return out;
    Put32(out, header.Compression);
    Put32(out, 0); // image size, optional for uncompressed pixels
    Put32(out, PixelsPerMetre);
    Put32(out, PixelsPerMetre);
    Put32(out, header.ColorsUsed);
    Put32(out, 0); // important colours
    if (header.Size >= V2HeaderSize && header.Size != Os2HeaderSize)
        for (int i = 0; i < (header.Size == V2HeaderSize ? 3 : 4); ++i)
            Put32(out, header.Masks[i]);
    if (header.Size >= V4HeaderSize)
        Put32(out, 0x73524742); // 'sRGB'
    out.resize(header.Size, 0); // end points, gammas, intent and profile
    return out;
}

// A palette of `count` distinct colours, each as blue, green, red (and a zero
// byte unless the entries are the 3-byte ones of a core header).
TBytes Palette(int count, bool core = false)
{
    TBytes out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        out.push_back(static_cast<std::uint8_t>(255 - i * 53));
        out.push_back(static_cast<std::uint8_t>(i * 91 + 7));
        if (!core)
            out.push_back(0);
    }
    return out;
}

TBytes File(const TBytes& header, const TBytes& table, const TBytes& pixels, const char magic[2] = "BM")
{
    TBytes out { static_cast<std::uint8_t>(magic[0]), static_cast<std::uint8_t>(magic[1]) };
    const auto offBits = static_cast<std::uint32_t>(14 + header.size() + table.size());
    Put32(out, static_cast<std::uint32_t>(offBits + pixels.size()));
    Put32(out, 0);
    Put32(out, offBits);
    Append(out, header);
    Append(out, table);
    Append(out, pixels);
    return out;
}

// Uncompressed rows, bottom row first unless topDown, each padded to 4 bytes.
// value(x, y) is a palette index up to 8 bits, else the stored pixel value.
TBytes Rows(int width, int height, int bitCount, bool topDown,
    const std::function<std::uint32_t(int, int)>& value)
{
    TBytes out;
    for (int stored = 0; stored < height; ++stored) {
        const int y = topDown ? stored : height - 1 - stored;
        TBytes row;
        if (bitCount < 8) {
            const int perByte = 8 / bitCount;
            for (int x = 0; x < width; x += perByte) {
                std::uint32_t byte = 0;
                for (int i = 0; i < perByte; ++i) {
                    const std::uint32_t pixel = x + i < width ? value(x + i, y) : 0;
                    byte |= pixel << (8 - bitCount * (i + 1));
                }
                row.push_back(static_cast<std::uint8_t>(byte));
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = value(x, y);
                for (int i = 0; i < bitCount / 8; ++i)
                    row.push_back(static_cast<std::uint8_t>(pixel >> (8 * i)));
            }
        }
        row.resize((row.size() + 3) / 4 * 4, 0);
        Append(out, row);
    }
    return out;
}

std::function<std::uint32_t(int, int)> Indexes(int colours)
{
    return [colours](int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % colours); };
}

// 0xRRGGBB, a different colour in each pixel.
std::uint32_t Gradient(int x, int y)
{
    return static_cast<std::uint32_t>((x * 40 % 256) << 16 | (y * 70 % 256) << 8 | ((x + y) * 25 % 256));
}

std::uint32_t Rgb555(int x, int y)
{
    const std::uint32_t c = Gradient(x, y);
    return (c >> 19 & 0x1F) << 10 | (c >> 11 & 0x1F) << 5 | (c >> 3 & 0x1F);
}

std::uint32_t Rgb565(int x, int y)
{
    const std::uint32_t c = Gradient(x, y);
    return (c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F);
}

TBytes Indexed(THeader header, int colours)
{
    const bool core = header.Size == CoreHeaderSize;
    const bool topDown = header.Height < 0;
    return File(HeaderBytes(header), Palette(colours, core),
        Rows(header.Width, topDown ? -header.Height : header.Height, static_cast<int>(header.BitCount), topDown,
            Indexes(colours)));
}

TBytes Direct(THeader header, const std::function<std::uint32_t(int, int)>& value, const TBytes& masks = {})
{
    const bool topDown = header.Height < 0;
    return File(HeaderBytes(header), masks,
        Rows(header.Width, topDown ? -header.Height : header.Height, static_cast<int>(header.BitCount), topDown,
            value));
}

TBytes MaskBytes(std::initializer_list<std::uint32_t> masks)
{
    TBytes out;
    for (std::uint32_t mask : masks)
        Put32(out, mask);
    return out;
}

// 10 x 4 in RLE8: encoded runs, absolute runs (one padded), a delta, an early
// end of line and the end of the bitmap.
TBytes Rle8Stream()
{
    return {
        0x04, 0x01, 0x00, 0x03, 0x02, 0x03, 0x04, 0x00, 0x03, 0x05, 0x00, 0x00, // bottom row
        0x0A, 0x02, 0x00, 0x00,
        0x02, 0x03, 0x00, 0x02, 0x02, 0x00, 0x03, 0x04, 0x00, 0x00, // delta two right
        0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x05, 0x06, 0x00, 0x01,
    };
}

// 10 x 4 in RLE4: alternating runs, absolute runs of even and odd length and a
// delta that moves up a row.
TBytes Rle4Stream()
{
    return {
        0x06, 0x12, 0x00, 0x04, 0x34, 0x56, 0x00, 0x00, // bottom row
        0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x05, 0x77, 0x00, 0x00,
        0x03, 0xAB, 0x00, 0x02, 0x02, 0x01, // delta two right, one up
        0x05, 0xCC, 0x00, 0x01,
    };
}

struct TSeed {
    std::string Name;
    TBytes Bytes;
};

std::vector<TSeed> Seeds()
{
    std::vector<TSeed> seeds;
    const auto add = [&](std::string name, TBytes bytes) { seeds.push_back({ std::move(name), std::move(bytes) }); };

    add("1bpp-info.bmp", Indexed({ .Width = 13, .Height = 5, .BitCount = 1 }, 2));
    add("4bpp-info.bmp", Indexed({ .Width = 9, .Height = 4, .BitCount = 4 }, 16));
    add("8bpp-six-colours.bmp", Indexed({ .Width = 7, .Height = 3, .BitCount = 8, .ColorsUsed = 6 }, 6));
    add("4bpp-strip-272x16.bmp", Indexed({ .Width = 272, .Height = 16, .BitCount = 4 }, 16));
    add("8bpp-top-down.bmp", Indexed({ .Width = 6, .Height = -3, .BitCount = 8, .ColorsUsed = 12 }, 12));
    add("1bpp-core.bmp", Indexed({ .Size = CoreHeaderSize, .Width = 10, .Height = 3, .BitCount = 1 }, 2));
    add("8bpp-core.bmp", Indexed({ .Size = CoreHeaderSize, .Width = 5, .Height = 2, .BitCount = 8 }, 256));
    add("24bpp-core.bmp", Direct({ .Size = CoreHeaderSize, .Width = 3, .Height = 2, .BitCount = 24 }, Gradient));
    add("4bpp-os2-short.bmp", Indexed({ .Size = Os2ShortHeaderSize, .Width = 5, .Height = 3, .BitCount = 4 }, 16));
    add("8bpp-os2.bmp", Indexed({ .Size = Os2HeaderSize, .Width = 4, .Height = 2, .BitCount = 8, .ColorsUsed = 5 }, 5));
    add("24bpp-info.bmp", Direct({ .Width = 5, .Height = 3, .BitCount = 24 }, Gradient));
    add("24bpp-top-down.bmp", Direct({ .Width = 4, .Height = -3, .BitCount = 24 }, Gradient));
    add("24bpp-v5.bmp", Direct({ .Size = V5HeaderSize, .Width = 3, .Height = 3, .BitCount = 24 }, Gradient));
    add("32bpp-info.bmp", Direct({ .Width = 4, .Height = 3, .BitCount = 32 }, Gradient));
    add("16bpp-555.bmp", Direct({ .Width = 5, .Height = 2, .BitCount = 16 }, Rgb555));
    add("16bpp-bitfields-565.bmp", Direct({ .Width = 6, .Height = 2, .BitCount = 16, .Compression = BiBitfields },
        Rgb565, MaskBytes({ 0xF800, 0x07E0, 0x001F })));
    add("16bpp-v2-bitfields.bmp",
        Direct({ .Size = V2HeaderSize, .Width = 3, .Height = 2, .BitCount = 16, .Compression = BiBitfields,
                   .Masks = { 0xF800, 0x07E0, 0x001F, 0 } },
            Rgb565));
    add("32bpp-v4-bitfields.bmp",
        Direct({ .Size = V4HeaderSize, .Width = 3, .Height = 3, .BitCount = 32, .Compression = BiBitfields,
                   .Masks = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 } },
            Gradient));
    add("32bpp-v3-bitfields-bgr.bmp",
        Direct({ .Size = V3HeaderSize, .Width = 2, .Height = 2, .BitCount = 32, .Compression = BiBitfields,
                   .Masks = { 0x0000FF00, 0x00FF0000, 0xFF000000, 0 } },
            [](int x, int y) { return Gradient(x, y) << 8; }));
    add("32bpp-alpha-bitfields.bmp",
        Direct({ .Width = 3, .Height = 2, .BitCount = 32, .Compression = BiAlphaBitfields }, Gradient,
            MaskBytes({ 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 })));
    add("rle8.bmp",
        File(HeaderBytes({ .Width = 10, .Height = 4, .BitCount = 8, .Compression = BiRle8, .ColorsUsed = 7 }),
            Palette(7), Rle8Stream()));
    add("rle4.bmp",
        File(HeaderBytes({ .Width = 10, .Height = 4, .BitCount = 4, .Compression = BiRle4 }), Palette(16),
            Rle4Stream()));

    // Broken ones.
    const TBytes small = Direct({ .Width = 8, .Height = 4, .BitCount = 24 }, Gradient);
    add("empty.bmp", {});
    add("broken-file-header.bmp", TBytes(small.begin(), small.begin() + 9));
    add("broken-info-header.bmp", TBytes(small.begin(), small.begin() + 30));
    add("broken-pixels.bmp", TBytes(small.begin(), small.end() - 40));
    add("broken-magic.bmp", Direct({ .Width = 2, .Height = 2, .BitCount = 24 }, Gradient));
    seeds.back().Bytes[1] = 'A';
    add("broken-header-size.bmp", Direct({ .Size = 41, .Width = 2, .Height = 2, .BitCount = 24 }, Gradient));
    add("broken-bit-count.bmp", Indexed({ .Width = 4, .Height = 2, .BitCount = 3 }, 8));
    add("broken-planes.bmp", Direct({ .Width = 2, .Height = 2, .BitCount = 24, .Planes = 2 }, Gradient));
    add("broken-zero-width.bmp", Direct({ .Width = 0, .Height = 2, .BitCount = 24 }, Gradient));
    TBytes lowestHeight = Direct({ .Width = 1, .Height = 1, .BitCount = 24 }, Gradient);
    lowestHeight[22] = 0; // height -2^31, which has no positive counterpart
    lowestHeight[25] = 0x80;
    add("broken-lowest-height.bmp", lowestHeight);
    add("broken-rle8-at-24bpp.bmp",
        File(HeaderBytes({ .Width = 10, .Height = 4, .BitCount = 24, .Compression = BiRle8 }), {}, Rle8Stream()));
    add("broken-os2-bitfields.bmp",
        Direct({ .Size = Os2HeaderSize, .Width = 2, .Height = 2, .BitCount = 16, .Compression = BiBitfields },
            Rgb565, MaskBytes({ 0xF800, 0x07E0, 0x001F })));
    add("broken-huge-size.bmp",
        File(HeaderBytes({ .Width = INT32_MAX, .Height = INT32_MAX, .BitCount = 32 }), {}, { 1, 2, 3, 4, 5, 6 }));
    add("broken-colours-used.bmp",
        File(HeaderBytes({ .Width = 2, .Height = 2, .BitCount = 8, .ColorsUsed = 100000 }), Palette(3), {}));
    add("broken-rle8-endless-deltas.bmp",
        File(HeaderBytes({ .Width = 4, .Height = 4, .BitCount = 8, .Compression = BiRle8 }), Palette(2),
            { 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x02, 0xFF, 0x00, 0x04, 0x01, 0x00, 0x02, 0x00, 0xFF }));
    add("broken-rle4-cut.bmp",
        File(HeaderBytes({ .Width = 10, .Height = 4, .BitCount = 4, .Compression = BiRle4 }), Palette(16),
            { 0x03, 0x12, 0x00, 0x09, 0x12, 0x34 }));
    TBytes farPixels = Direct({ .Width = 2, .Height = 2, .BitCount = 24 }, Gradient);
    farPixels[10] = 0xFF;
    farPixels[13] = 0x7F;
    add("broken-pixels-offset.bmp", farPixels);
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (const TSeed& seed : Seeds()) {
        std::ofstream out(folder / seed.Name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.Bytes.data()), static_cast<std::streamsize>(seed.Bytes.size()));
        if (!out.flush()) {
            std::cerr << "Cannot write " << (folder / seed.Name).string() << '\n';
            return 1;
        }
    }
    return 0;
}
