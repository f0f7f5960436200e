// Writes the seed bitmaps of the bitmap fuzz target into the folder given:
// small valid files of each header, bit depth and compression, and a few
// broken ones. Run it again after changing it:
//   fuzz_make_bitmap_seeds fuzz/corpus/bitmap

#include "tests/support/BmpBuilder.h"
#include "tests/support/FileBytes.h"

#include <filesystem>
#include <functional>
#include <iostream>

namespace {

using namespace BmpFormat;

// `count` distinct colours, 0xRRGGBB.
std::vector<std::uint32_t> Colours(std::uint32_t count)
{
    std::vector<std::uint32_t> out;
    // 91 is odd, so the red byte alone takes 256 different values before it repeats. The green
    // term wraps below zero from i = 5 on, which the mask absorbs. i = 1 gives 0x62CA30.
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back(((i * 91 + 7) & 0xFF) << 16 | ((255 - i * 53) & 0xFF) << 8 | ((i * 37 + 11) & 0xFF));
    return out;
}

// The file with uncompressed rows from value(x, y): a palette index up to 8
// bits, else the stored pixel value.
TBytes Painted(TBmpBuilder bmp, const std::function<std::uint32_t(int, int)>& value)
{
    const bool topDown = bmp.Height < 0;
    // Negating INT32_MIN would overflow, so a seed with that height must be built without Painted.
    const int height = topDown ? -bmp.Height : bmp.Height;
    const int bitCount = bmp.BitCount;
    for (int stored = 0; stored < height; ++stored) {
        // value() counts y from the top, while a bottom-up file stores the lowest row first: with
        // height 4, stored row 0 is y = 3.
        const int y = topDown ? stored : height - 1 - stored;
        if (bitCount < 8) {
            const int perByte = 8 / bitCount;
            for (int x = 0; x < bmp.Width; x += perByte) {
                std::uint32_t byte = 0;
                for (int i = 0; i < perByte; ++i) {
                    // Positions past the right edge become 0 bits: 13 pixels at 1 bit fill two
                    // bytes, the last three bits unused.
                    const std::uint32_t pixel = x + i < bmp.Width ? value(x + i, y) : 0;
                    // The leftmost pixel takes the highest bits, so at 4 bits the shifts are 4,
                    // then 0. A value wider than bitCount would spill into its neighbour.
                    byte |= pixel << (8 - bitCount * (i + 1));
                }
                bmp.Pixels.push_back(static_cast<std::uint8_t>(byte));
            }
        } else {
            for (int x = 0; x < bmp.Width; ++x) {
                const std::uint32_t pixel = value(x, y);
                // Low byte first, so a 24-bit 0xRRGGBB is stored as blue, green, red.
                for (int i = 0; i < bitCount / 8; ++i)
                    bmp.Pixels.push_back(static_cast<std::uint8_t>(pixel >> (8 * i)));
            }
        }
        // Rounds the whole buffer up to a multiple of 4. Earlier rows already end on one, so this
        // pads just the current row: five 24-bit pixels go from 15 to 16 bytes. It relies on
        // Pixels being empty on entry.
        bmp.Pixels.resize((bmp.Pixels.size() + 3) / 4 * 4, 0);
    }
    return bmp.Bytes();
}

TBytes Indexed(TBmpBuilder bmp, std::uint32_t colours)
{
    bmp.Palette = Colours(colours);
    // The modulo keeps each index inside the palette, and 3 * y shifts the pattern from row to
    // row, so swapped or flipped rows show.
    return Painted(bmp, [colours](int x, int y) { return static_cast<std::uint32_t>(x + 3 * y) % colours; });
}

// 0xRRGGBB, a different colour in each pixel.
std::uint32_t Gradient(int x, int y)
{
    // Colours stay distinct while x < 32 and y < 128, where the red and green terms start to
    // repeat. Pixel (2, 1) is 0x50464B.
    return static_cast<std::uint32_t>((x * 40 % 256) << 16 | (y * 70 % 256) << 8 | ((x + y) * 25 % 256));
}

// Keeps the top five bits of each channel and leaves bit 15 clear: 0x50464B becomes 0x2909.
std::uint32_t Rgb555(int x, int y)
{
    const std::uint32_t c = Gradient(x, y);
    return (c >> 19 & 0x1F) << 10 | (c >> 11 & 0x1F) << 5 | (c >> 3 & 0x1F);
}

// As Rgb555, but green keeps six bits, to fit the masks 0xF800, 0x07E0 and 0x001F: 0x50464B
// becomes 0x5229.
std::uint32_t Rgb565(int x, int y)
{
    const std::uint32_t c = Gradient(x, y);
    return (c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F);
}

// 10 x 4 in RLE8: encoded runs, absolute runs (one padded), a delta, an early
// end of line and the end of the bitmap.
TBytes Rle8Stream()
{
    // A first byte above 0 repeats the next one; after 0 come an end of line (0), the end (1), a
    // delta (2) or that many literal indexes. The bottom row is 4 + 3 + 3 = 10 pixels. Literal
    // runs of 3 and 5 carry a zero byte to stay 16-bit aligned. The highest index is 6, so the
    // palette needs seven colours.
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
    // Counts are in pixels, two to a byte: 0x06, 0x12 draws 1 2 1 2 1 2. The literal run of five
    // takes three bytes, its last half unused, plus one for alignment. The delta leaves from x = 3
    // and lands at x = 5 a row higher, where five pixels just reach the right edge.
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

// Lists the valid files first, then the broken ones. Fields not named keep TBmpBuilder's defaults,
// and the named ones must follow its declaration order.
std::vector<TSeed> Seeds()
{
    std::vector<TSeed> seeds;
    const auto add = [&](std::string name, TBytes bytes) { seeds.push_back({ std::move(name), std::move(bytes) }); };

    add("1bpp-info.bmp", Indexed({ .Width = 13, .Height = 5, .BitCount = 1 }, 2));
    add("4bpp-info.bmp", Indexed({ .Width = 9, .Height = 4, .BitCount = 4 }, 16));
    // ColorsUsed has to equal the number of palette entries Indexed makes, here fewer than the 256
    // that 8 bits allow.
    add("8bpp-six-colours.bmp", Indexed({ .Width = 7, .Height = 3, .BitCount = 8, .ColorsUsed = 6 }, 6));
    // The same size as the full clip in BitmapFuzzer, so this picture fills it exactly.
    add("4bpp-strip-272x16.bmp", Indexed({ .Width = 272, .Height = 16, .BitCount = 4 }, 16));
    add("8bpp-top-down.bmp", Indexed({ .Width = 6, .Height = -3, .BitCount = 8, .ColorsUsed = 12 }, 12));
    add("1bpp-core.bmp", Indexed({ .HeaderSize = CoreHeaderSize, .Width = 10, .Height = 3, .BitCount = 1 }, 2));
    // A core header has no field for a colour count, so the palette must be complete.
    add("8bpp-core.bmp", Indexed({ .HeaderSize = CoreHeaderSize, .Width = 5, .Height = 2, .BitCount = 8 }, 256));
    add("24bpp-core.bmp", Painted({ .HeaderSize = CoreHeaderSize, .Width = 3, .Height = 2, .BitCount = 24 }, Gradient));
    add("4bpp-os2-short.bmp",
        Indexed({ .HeaderSize = Os2ShortHeaderSize, .Width = 5, .Height = 3, .BitCount = 4 }, 16));
    add("8bpp-os2.bmp",
        Indexed({ .HeaderSize = Os2HeaderSize, .Width = 4, .Height = 2, .BitCount = 8, .ColorsUsed = 5 }, 5));
    add("24bpp-info.bmp", Painted({ .Width = 5, .Height = 3, .BitCount = 24 }, Gradient));
    add("24bpp-top-down.bmp", Painted({ .Width = 4, .Height = -3, .BitCount = 24 }, Gradient));
    add("24bpp-v5.bmp", Painted({ .HeaderSize = V5HeaderSize, .Width = 3, .Height = 3, .BitCount = 24 }, Gradient));
    add("32bpp-info.bmp", Painted({ .Width = 4, .Height = 3, .BitCount = 32 }, Gradient));
    add("16bpp-555.bmp", Painted({ .Width = 5, .Height = 2, .BitCount = 16 }, Rgb555));
    add("16bpp-bitfields-565.bmp",
        Painted({ .Width = 6, .Height = 2, .BitCount = 16, .Compression = BiBitfields,
                    .Masks = { 0xF800, 0x07E0, 0x001F } },
            Rgb565));
    add("16bpp-v2-bitfields.bmp",
        Painted({ .HeaderSize = V2HeaderSize, .Width = 3, .Height = 2, .BitCount = 16, .Compression = BiBitfields,
                    .Masks = { 0xF800, 0x07E0, 0x001F } },
            Rgb565));
    // Gradient leaves the top byte 0, so the stored alpha is 0 throughout, yet the fuzz target
    // demands opaque pixels.
    add("32bpp-v4-bitfields.bmp",
        Painted({ .HeaderSize = V4HeaderSize, .Width = 3, .Height = 3, .BitCount = 32, .Compression = BiBitfields,
                    .Masks = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 } },
            Gradient));
    // The shift empties the low byte and moves blue to bits 8 to 15, where the red mask reads it:
    // red and blue come out swapped against Gradient.
    add("32bpp-v3-bitfields-bgr.bmp",
        Painted({ .HeaderSize = V3HeaderSize, .Width = 2, .Height = 2, .BitCount = 32, .Compression = BiBitfields,
                    .Masks = { 0x0000FF00, 0x00FF0000, 0xFF000000 } },
            [](int x, int y) { return Gradient(x, y) << 8; }));
    add("32bpp-alpha-bitfields.bmp",
        Painted({ .Width = 3, .Height = 2, .BitCount = 32, .Compression = BiAlphaBitfields,
                    .Masks = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 } },
            Gradient));
    add("rle8.bmp",
        TBmpBuilder { .Width = 10, .Height = 4, .BitCount = 8, .Compression = BiRle8, .ColorsUsed = 7,
            .Palette = Colours(7), .Pixels = Rle8Stream() }
            .Bytes());
    add("rle4.bmp",
        TBmpBuilder { .Width = 10, .Height = 4, .BitCount = 4, .Compression = BiRle4, .Palette = Colours(16),
            .Pixels = Rle4Stream() }
            .Bytes());

    // Broken ones.
    const TBytes small = Painted({ .Width = 8, .Height = 4, .BitCount = 24 }, Gradient);
    add("empty.bmp", {});
    // Ends inside the 14-byte file header; the next seed ends 16 bytes after it.
    add("broken-file-header.bmp", TBytes(small.begin(), small.begin() + 9));
    add("broken-info-header.bmp", TBytes(small.begin(), small.begin() + 30));
    // Four rows of 24 bytes make 96; without the last 40, the third stored row breaks off after 8
    // bytes.
    add("broken-pixels.bmp", TBytes(small.begin(), small.end() - 40));
    add("broken-magic.bmp", Painted({ .Width = 2, .Height = 2, .BitCount = 24 }, Gradient));
    // Turns the leading "BM" into "BA". It must directly follow the add it alters, since it edits
    // the last seed.
    seeds.back().Bytes[1] = 'A';
    add("broken-header-size.bmp", Painted({ .HeaderSize = 41, .Width = 2, .Height = 2, .BitCount = 24 }, Gradient));
    // Painted packs two 3-bit pixels to a byte here, leaving the two low bits 0.
    add("broken-bit-count.bmp", Indexed({ .Width = 4, .Height = 2, .BitCount = 3 }, 8));
    add("broken-planes.bmp", Painted({ .Width = 2, .Height = 2, .Planes = 2, .BitCount = 24 }, Gradient));
    add("broken-zero-width.bmp", Painted({ .Width = 0, .Height = 2, .BitCount = 24 }, Gradient));
    // A height with no positive counterpart, over one black pixel.
    add("broken-lowest-height.bmp", TBmpBuilder { .Height = INT32_MIN, .Pixels = { 0, 0, 0, 0 } }.Bytes());
    // The stream itself is valid; what breaks the file is RLE8 with a depth other than 8 bits.
    add("broken-rle8-at-24bpp.bmp",
        TBmpBuilder { .Width = 10, .Height = 4, .BitCount = 24, .Compression = BiRle8, .Pixels = Rle8Stream() }
            .Bytes());
    add("broken-os2-bitfields.bmp",
        Painted({ .HeaderSize = Os2HeaderSize, .Width = 2, .Height = 2, .BitCount = 16, .Compression = BiBitfields,
                    .Masks = { 0xF800, 0x07E0, 0x001F } },
            Rgb565));
    // Built directly, as Painted would try to produce every pixel. Four bytes for each would
    // exceed a signed 64-bit size, while six bytes are present.
    add("broken-huge-size.bmp",
        TBmpBuilder { .Width = INT32_MAX, .Height = INT32_MAX, .BitCount = 32, .Pixels = { 1, 2, 3, 4, 5, 6 } }
            .Bytes());
    // Claims 100000 colours but supplies three, and has no pixel data.
    add("broken-colours-used.bmp",
        TBmpBuilder { .Width = 2, .Height = 2, .BitCount = 8, .ColorsUsed = 100000, .Palette = Colours(3) }
            .Bytes());
    // Deltas of up to 255 jump far outside the 4 x 4 picture, and no end code follows.
    add("broken-rle8-endless-deltas.bmp",
        TBmpBuilder { .Width = 4, .Height = 4, .BitCount = 8, .Compression = BiRle8, .Palette = Colours(2),
            .Pixels = { 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x02, 0xFF, 0x00, 0x04, 0x01, 0x00, 0x02, 0x00, 0xFF } }
            .Bytes());
    // The literal run announces nine pixels, which need five bytes, but two follow.
    add("broken-rle4-cut.bmp",
        TBmpBuilder { .Width = 10, .Height = 4, .BitCount = 4, .Compression = BiRle4, .Palette = Colours(16),
            .Pixels = { 0x03, 0x12, 0x00, 0x09, 0x12, 0x34 } }
            .Bytes());
    add("broken-pixels-offset.bmp",
        Painted({ .Width = 2, .Height = 2, .BitCount = 24, .PixelOffset = 0x7F0000FF }, Gradient));
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        // An existing folder is no error, so the tool can be rerun. Nothing is deleted: a seed
        // renamed or dropped above leaves its old file behind.
        std::filesystem::create_directories(folder);
        for (const TSeed& seed : Seeds())
            WriteBytes(folder / seed.Name, seed.Bytes);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
