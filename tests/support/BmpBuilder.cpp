/*
 * Assembles a BMP file in memory from the builder's fields: file header, info header in the layout
 * HeaderSize selects, colour masks, palette and pixels. Numbers are stored low byte first. The
 * file size and pixel offset depend on what follows them, so zeros hold their places until Patch32
 * fills them in. The fields are not checked against each other, so a header may contradict its
 * pixels. Rows and Bgr prepare pixel bytes.
 */
#include "tests/support/BmpBuilder.h"

using namespace BmpFormat;

std::vector<std::uint8_t> TBmpBuilder::Bytes() const
{
    std::vector<std::uint8_t> out { 'B', 'M' };
    Put32(out, 0); // file size, patched below
    Put32(out, 0);
    Put32(out, 0); // pixel offset, patched below
    const std::size_t start = out.size();
    Put32(out, HeaderSize);
    // The core header holds width and height in 16 bits each and ends after the bit count.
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
        // Must precede the masks and palette, which have to start exactly HeaderSize bytes after
        // `start`.
        out.resize(start + HeaderSize, 0); // also cuts the short OS/2 header after the bit count
        if (inside == 0)
            for (std::uint32_t mask : Masks)
                Put32(out, mask);
    }
    for (std::uint32_t colour : Palette) {
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        // Palette entries take three bytes after a core header and four after the others.
        if (HeaderSize != CoreHeaderSize)
            out.push_back(0);
    }
    // A given offset is stored as it is, even if the pixels lie elsewhere. Only a gap under 1024
    // bytes is filled: with 54 bytes written, an offset of 70 adds 16.
    const std::uint32_t offset = PixelOffset.value_or(static_cast<std::uint32_t>(out.size()));
    if (offset > out.size() && offset - out.size() < 1024)
        out.resize(offset, 0xEE);
    Patch32(out, PixelOffsetAt, offset);
    out.insert(out.end(), Pixels.begin(), Pixels.end());
    Patch32(out, FileSizeAt, static_cast<std::uint32_t>(out.size()));
    return out;
}

void TBmpBuilder::Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void TBmpBuilder::Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void TBmpBuilder::Patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    // Overwrites in place, so all four bytes must already exist.
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Stored rows, each padded to a multiple of four bytes.
std::vector<std::uint8_t> Rows(std::initializer_list<std::vector<std::uint8_t>> rows)
{
    std::vector<std::uint8_t> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // Rounds the total length, which pads just this row since earlier rows end on a multiple
        // of four: 4 + 6 = 10 becomes 12.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

// A 0xRRGGBB colour as the blue, green, red bytes of a 24-bit pixel.
std::vector<std::uint8_t> Bgr(std::initializer_list<std::uint32_t> colours)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t colour : colours) {
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
    }
    return out;
}
