#include "ImageEncoders.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::uint32_t BitmapInfoHeaderSize = 40;
constexpr std::uint32_t BitmapFileHeaderSize = 14;
constexpr std::uint32_t PaletteBytes = PaletteSize * 4;
constexpr std::int32_t PixelsPerMetre = 2835; // 72 dpi

void PutLe16(TBytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(TBytes& out, std::uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

void PutBe32(TBytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// DIB rows are padded to whole 32-bit words.
std::uint32_t DibStride(int bitsPerRow)
{
    return static_cast<std::uint32_t>((bitsPerRow + 31) / 32 * 4);
}

void PutInfoHeader(TBytes& out, const TIndexedImage& image, int heightFactor, std::uint32_t imageSize)
{
    PutLe32(out, BitmapInfoHeaderSize);
    PutLe32(out, static_cast<std::uint32_t>(image.Width()));
    PutLe32(out, static_cast<std::uint32_t>(image.Height() * heightFactor));
    PutLe16(out, 1); // planes
    PutLe16(out, 8); // bits per pixel
    PutLe32(out, 0); // BI_RGB
    PutLe32(out, imageSize);
    PutLe32(out, static_cast<std::uint32_t>(PixelsPerMetre));
    PutLe32(out, static_cast<std::uint32_t>(PixelsPerMetre));
    PutLe32(out, 0); // colours used: all 256
    PutLe32(out, 0); // colours important: all
}

void PutDibPalette(TBytes& out, const TIndexedImage& image)
{
    for (const TColour& colour : image.Palette()) {
        out.push_back(colour.Blue);
        out.push_back(colour.Green);
        out.push_back(colour.Red);
        out.push_back(0);
    }
}

void PutDibPixels(TBytes& out, const TIndexedImage& image)
{
    const std::uint32_t padding = DibStride(image.Width() * 8) - static_cast<std::uint32_t>(image.Width());
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x)
            out.push_back(image.At(x, y));
        out.insert(out.end(), padding, 0);
    }
}

void PutDibMask(TBytes& out, const TIndexedImage& image)
{
    const std::uint32_t stride = DibStride(image.Width());
    for (int y = image.Height() - 1; y >= 0; --y) {
        TBytes row(stride, 0);
        for (int x = 0; x < image.Width(); ++x) {
            if (image.IsTransparent(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

void PutPngChunk(TBytes& out, const char (&type)[5], const TBytes& data)
{
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    TBytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed));
}

// A zlib stream of stored deflate blocks: no compression library needed, and
// the icons are small enough that size does not matter.
TBytes StoredZlib(const TBytes& raw)
{
    constexpr std::size_t MaxStoredBlock = 65535;
    TBytes out = {0x78, 0x01};
    std::size_t start = 0;
    do {
        const std::size_t length = std::min(MaxStoredBlock, raw.size() - start);
        const bool last = start + length == raw.size();
        out.push_back(last ? 1 : 0);
        PutLe16(out, static_cast<std::uint32_t>(length));
        PutLe16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(start),
                   raw.begin() + static_cast<std::ptrdiff_t>(start + length));
        start += length;
    } while (start < raw.size());
    PutBe32(out, Adler32(raw));
    return out;
}

} // namespace

TBytes EncodeBmp(const TIndexedImage& image)
{
    const std::uint32_t pixelBytes = DibStride(image.Width() * 8) * static_cast<std::uint32_t>(image.Height());
    const std::uint32_t pixelOffset = BitmapFileHeaderSize + BitmapInfoHeaderSize + PaletteBytes;
    TBytes out = {'B', 'M'};
    PutLe32(out, pixelOffset + pixelBytes);
    PutLe32(out, 0); // reserved
    PutLe32(out, pixelOffset);
    PutInfoHeader(out, image, 1, pixelBytes);
    PutDibPalette(out, image);
    PutDibPixels(out, image);
    return out;
}

TBytes EncodeIco(std::span<const TIndexedImage> images)
{
    constexpr std::uint32_t IconDirSize = 6;
    constexpr std::uint32_t IconDirEntrySize = 16;
    TBytes out;
    PutLe16(out, 0); // reserved
    PutLe16(out, 1); // icon, not cursor
    PutLe16(out, static_cast<std::uint32_t>(images.size()));

    std::vector<TBytes> dibs;
    for (const TIndexedImage& image : images) {
        if (image.Width() > 255 || image.Height() > 255)
            throw std::invalid_argument("icon pictures are at most 255 pixels square");
        const std::uint32_t xorBytes = DibStride(image.Width() * 8) * static_cast<std::uint32_t>(image.Height());
        const std::uint32_t andBytes = DibStride(image.Width()) * static_cast<std::uint32_t>(image.Height());
        TBytes dib;
        // The height counts the colour pixels and the mask together.
        PutInfoHeader(dib, image, 2, xorBytes + andBytes);
        PutDibPalette(dib, image);
        PutDibPixels(dib, image);
        PutDibMask(dib, image);
        dibs.push_back(std::move(dib));
    }

    std::uint32_t offset = IconDirSize + IconDirEntrySize * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].Width()));
        out.push_back(static_cast<std::uint8_t>(images[i].Height()));
        out.push_back(0); // 256 colours
        out.push_back(0); // reserved
        PutLe16(out, 1);  // planes
        PutLe16(out, 8);  // bits per pixel
        PutLe32(out, static_cast<std::uint32_t>(dibs[i].size()));
        PutLe32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    for (const TBytes& dib : dibs)
        out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

TBytes EncodePng(const TIndexedImage& image)
{
    TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    TBytes header;
    PutBe32(header, static_cast<std::uint32_t>(image.Width()));
    PutBe32(header, static_cast<std::uint32_t>(image.Height()));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // depth 8, palette, deflate, no filter choice, no interlace
    PutPngChunk(out, "IHDR", header);

    TBytes palette;
    std::size_t alphaCount = 0;
    for (std::size_t i = 0; i < image.Palette().size(); ++i) {
        const TColour& colour = image.Palette()[i];
        palette.insert(palette.end(), {colour.Red, colour.Green, colour.Blue});
        if (colour.Alpha != 255)
            alphaCount = i + 1;
    }
    PutPngChunk(out, "PLTE", palette);
    if (alphaCount > 0) {
        TBytes alphas;
        for (std::size_t i = 0; i < alphaCount; ++i)
            alphas.push_back(image.Palette()[i].Alpha);
        PutPngChunk(out, "tRNS", alphas);
    }

    TBytes raw;
    for (int y = 0; y < image.Height(); ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < image.Width(); ++x)
            raw.push_back(image.At(x, y));
    }
    PutPngChunk(out, "IDAT", StoredZlib(raw));
    PutPngChunk(out, "IEND", {});
    return out;
}

std::uint32_t Crc32(std::span<const std::uint8_t> data)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < entries.size(); ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : data)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::span<const std::uint8_t> data)
{
    constexpr std::uint32_t Modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % Modulus;
        b = (b + a) % Modulus;
    }
    return (b << 16) | a;
}
