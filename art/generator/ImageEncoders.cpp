/*
 * Turns indexed pictures into the bytes of bitmap, icon and PNG files. The first two are built by
 * hand from shared helpers that append to one growing vector, so the order of the calls is the
 * layout of the file. Sizes and offsets are worked out before the data they describe is appended.
 * PNG is left to Qt, which gets the same palette and pixel indexes.
 */
#include "art/generator/ImageEncoders.h"

#include "bitmap/BmpFormat.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <stdexcept>

namespace {

// Four bytes per entry: blue, green, red and a zero. The info header gives 0 as its colour count,
// which at 8 bits means 256 entries, or 1024 bytes.
constexpr std::uint32_t PaletteBytes = PaletteSize * 4;
constexpr std::int32_t PixelsPerMetre = 2835; // 72 dpi

// Low byte first, so 0x1234 becomes 34 12. Bits above the lowest 16 are dropped silently.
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

// DIB rows are padded to whole 32-bit words.
std::uint32_t DibStride(int bitsPerRow)
{
    // Adding 31 before the division rounds up: 18 pixels at 8 bits are 144 bits, 175 / 32 is 5
    // words, so 20 bytes.
    return static_cast<std::uint32_t>((bitsPerRow + 31) / 32 * 4);
}

// The height is written as a positive number, which tells readers that the rows run bottom-up, as
// PutDibPixels and PutDibMask write them.
void PutInfoHeader(TBytes& out, const TIndexedImage& image, int heightFactor, std::uint32_t imageSize)
{
    PutLe32(out, BmpFormat::InfoHeaderSize);
    PutLe32(out, static_cast<std::uint32_t>(image.Width()));
    PutLe32(out, static_cast<std::uint32_t>(image.Height() * heightFactor));
    PutLe16(out, 1); // planes
    PutLe16(out, 8); // bits per pixel
    PutLe32(out, BmpFormat::BiRgb);
    PutLe32(out, imageSize);
    PutLe32(out, static_cast<std::uint32_t>(PixelsPerMetre));
    PutLe32(out, static_cast<std::uint32_t>(PixelsPerMetre));
    PutLe32(out, 0); // colours used: all 256
    PutLe32(out, 0); // colours important: all
}

// Alpha is dropped here, so in an icon only the mask carries transparency.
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

// The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2, or 0x20, in byte 1. A set bit
// keeps what is behind the icon.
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

} // namespace

TBytes EncodeBmp(const TIndexedImage& image)
{
    const std::uint32_t pixelBytes = DibStride(image.Width() * 8) * static_cast<std::uint32_t>(image.Height());
    const std::uint32_t pixelOffset = static_cast<std::uint32_t>(BmpFormat::FileHeaderSize) + BmpFormat::InfoHeaderSize + PaletteBytes;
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
        // The directory stores width and height in one byte each, and the casts below would turn
        // 256 into 0.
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

    // The pictures follow the directory, so the first of four starts at 6 + 16 * 4 = 70. A 16
    // pixel picture takes 40 + 1024 + 256 + 64 = 1384 bytes, which puts the second at 1454.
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
    QImage picture(image.Width(), image.Height(), QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const TColour& colour : image.Palette())
        colours.append(qRgba(colour.Red, colour.Green, colour.Blue, colour.Alpha));
    // The table must be set before the pixels, since setPixel refuses an index that the table does
    // not have.
    picture.setColorTable(colours);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            picture.setPixel(x, y, image.At(x, y));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        throw std::runtime_error("cannot encode PNG: " + writer.errorString().toStdString());
    return TBytes(bytes.begin(), bytes.end());
}
