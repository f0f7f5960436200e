#include "bitmap/BmpFormat.h"
#include "bitmap/TBitmap.h"
#include "bitmap/TByteSource.h"

#include "error/TEditorError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace BmpFormat;

constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t White = 0xFFFFFFFF;

constexpr std::size_t FirstStreamBlock = 64 * 1024;
constexpr std::size_t LargestStreamBlock = 4 * 1024 * 1024;

constexpr TErrorKind StreamReadError = TErrorKind::PortraitShort;
constexpr TErrorKind InvalidBitmap = TErrorKind::PortraitInvalid;

// Offsets beyond 64 bits saturate; a saturated offset lies past any data.
constexpr std::uint64_t FarOffset = std::numeric_limits<std::uint64_t>::max();

std::uint64_t AddOffset(std::uint64_t a, std::uint64_t b)
{
    return b > FarOffset - a ? FarOffset : a + b;
}

std::uint64_t MulOffset(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? FarOffset : product;
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return Black | r << 16 | g << 8 | b;
}

void ReadExactly(TByteSource& source, std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    if (source.ReadAt(offset, buffer) < buffer.size())
        throw TEditorError(StreamReadError);
}

bool IsKnownHeaderSize(std::uint32_t size)
{
    switch (size) {
    case CoreHeaderSize:
    case Os2ShortHeaderSize:
    case InfoHeaderSize:
    case V2HeaderSize:
    case V3HeaderSize:
    case Os2HeaderSize:
    case V4HeaderSize:
    case V5HeaderSize:
        return true;
    default:
        return false;
    }
}

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
class TChannel {
public:
    explicit TChannel(std::uint32_t mask = 0)
        : Mask(mask), Shift(mask == 0 ? 0 : std::countr_zero(mask)), Max(mask >> Shift)
    {
    }

    std::uint32_t Extract(std::uint32_t pixel) const
    {
        if (Max == 0)
            return 0;
        const std::uint64_t value = (pixel & Mask) >> Shift;
        return static_cast<std::uint32_t>((value * 255 + Max / 2) / Max);
    }

private:
    std::uint32_t Mask;
    int Shift;
    std::uint32_t Max;
};

struct TFormat {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool TopDown = false;
    unsigned BitCount = 0;
    std::uint32_t Compression = BiRgb;
    std::vector<std::uint32_t> Palette;
    TChannel Red, Green, Blue;
    std::uint64_t PixelStart = 0;

    // Indexes past a short palette are black.
    std::uint32_t Colour(std::uint32_t index) const
    {
        return index < Palette.size() ? Palette[index] : Black;
    }

    std::uint32_t FromMasks(std::uint32_t pixel) const
    {
        return Rgb(Red.Extract(pixel), Green.Extract(pixel), Blue.Extract(pixel));
    }

    // Pixel x of a row of which only `available` bytes could be read.
    std::uint32_t PixelAt(const std::uint8_t* row, std::size_t available, std::uint64_t x) const
    {
        const std::uint64_t bitOffset = x * BitCount;
        if ((bitOffset + BitCount + 7) / 8 > available)
            return Black;
        const std::uint8_t* p = row + bitOffset / 8;
        switch (BitCount) {
        case 1:
        case 4:
        case 8: {
            const unsigned shift = 8 - BitCount - static_cast<unsigned>(bitOffset % 8);
            return Colour((p[0] >> shift) & ((1u << BitCount) - 1));
        }
        case 16:
            return FromMasks(Le16(p));
        case 24:
            return Rgb(p[2], p[1], p[0]);
        default:
            return FromMasks(Le32(p));
        }
    }

    // Where a row of the picture, 0 being the top, lies in the stored order.
    std::uint64_t StoredRow(std::int64_t displayRow) const
    {
        return static_cast<std::uint64_t>(TopDown ? displayRow : Height - 1 - displayRow);
    }
};

bool IsValidLayout(unsigned bitCount, std::uint32_t compression, bool os2)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    switch (compression) {
    case BiRgb:
        return true;
    case BiRle8:
        return bitCount == 8;
    case BiRle4:
        return bitCount == 4;
    case BiBitfields: // on OS/2 this value means Huffman coding
    case BiAlphaBitfields:
        return !os2 && (bitCount == 16 || bitCount == 32);
    default:
        return false;
    }
}

TFormat ReadFormat(TByteSource& source, std::uint32_t offBits)
{
    std::array<std::uint8_t, V5HeaderSize> info {};
    ReadExactly(source, FileHeaderSize, std::span(info.data(), 4));
    const std::uint32_t headerSize = Le32(info.data());
    if (!IsKnownHeaderSize(headerSize))
        throw TEditorError(InvalidBitmap);
    ReadExactly(source, FileHeaderSize + 4, std::span(info.data() + 4, headerSize - 4));

    const bool core = headerSize == CoreHeaderSize;
    const bool os2 = headerSize == Os2ShortHeaderSize || headerSize == Os2HeaderSize;
    TFormat format;
    unsigned planes = 0;
    std::uint32_t colorsUsed = 0;
    if (core) {
        format.Width = Le16(&info[4]);
        format.Height = Le16(&info[6]);
        planes = Le16(&info[8]);
        format.BitCount = Le16(&info[10]);
    } else {
        format.Width = static_cast<std::int32_t>(Le32(&info[4]));
        format.Height = static_cast<std::int32_t>(Le32(&info[8]));
        planes = Le16(&info[12]);
        format.BitCount = Le16(&info[14]);
        if (headerSize >= InfoHeaderSize) {
            format.Compression = Le32(&info[16]);
            colorsUsed = Le32(&info[32]);
        }
    }
    if (planes != 1 || !IsValidLayout(format.BitCount, format.Compression, os2) || format.Width <= 0
        || format.Height == 0 || format.Height == std::numeric_limits<std::int32_t>::min())
        throw TEditorError(InvalidBitmap);
    if (format.Height < 0) {
        format.TopDown = true;
        format.Height = -format.Height;
    }

    std::uint64_t tableStart = FileHeaderSize + headerSize;
    if (format.Compression == BiBitfields || format.Compression == BiAlphaBitfields) {
        const std::uint8_t* masks = &info[InfoHeaderSize];
        std::array<std::uint8_t, 16> separate {};
        if (headerSize < V2HeaderSize) {
            const std::size_t maskBytes = format.Compression == BiAlphaBitfields ? 16 : 12;
            ReadExactly(source, tableStart, std::span(separate.data(), maskBytes));
            tableStart += maskBytes;
            masks = separate.data();
        }
        format.Red = TChannel(Le32(masks));
        format.Green = TChannel(Le32(masks + 4));
        format.Blue = TChannel(Le32(masks + 8));
    } else if (format.BitCount == 16) {
        format.Red = TChannel(0x7C00);
        format.Green = TChannel(0x03E0);
        format.Blue = TChannel(0x001F);
    } else if (format.BitCount == 32) {
        format.Red = TChannel(0x00FF0000);
        format.Green = TChannel(0x0000FF00);
        format.Blue = TChannel(0x000000FF);
    }

    // The colour table ends where the pixels begin, which lets a short table
    // of an OS/2 bitmap be read without its pixels.
    const bool offBitsAfterTable = offBits >= tableStart;
    std::uint64_t tableEnd = tableStart;
    if (format.BitCount <= 8) {
        const std::uint64_t entrySize = core ? 3 : 4;
        std::uint64_t count = std::uint64_t { 1 } << format.BitCount;
        if (colorsUsed != 0)
            count = std::min<std::uint64_t>(count, colorsUsed);
        if (offBitsAfterTable)
            count = std::min(count, (offBits - tableStart) / entrySize);
        std::vector<std::uint8_t> table(count * entrySize);
        ReadExactly(source, tableStart, table);
        format.Palette.reserve(count);
        for (std::size_t i = 0; i < table.size(); i += entrySize)
            format.Palette.push_back(Rgb(table[i + 2], table[i + 1], table[i]));
        tableEnd += table.size();
    }
    format.PixelStart = offBitsAfterTable ? offBits : tableEnd;
    return format;
}

void DecodeRows(const TFormat& format, TByteSource& source, TBitmap& bitmap)
{
    const std::uint64_t stride = (static_cast<std::uint64_t>(format.Width) * format.BitCount + 31) / 32 * 4;
    const auto rowStart = [&](std::int64_t displayRow) {
        return AddOffset(format.PixelStart, MulOffset(format.StoredRow(displayRow), stride));
    };

    std::vector<std::uint8_t> row((static_cast<std::uint64_t>(bitmap.Width) * format.BitCount + 7) / 8);
    for (int y = 0; y < bitmap.Height; ++y) {
        const std::size_t available = source.ReadAt(rowStart(y), row);
        for (int x = 0; x < bitmap.Width; ++x)
            bitmap.Pixels[static_cast<std::size_t>(y) * bitmap.Width + x] = format.PixelAt(row.data(), available, x);
    }

    std::array<std::uint8_t, 4> corner {};
    const std::span first(corner.data(), std::max(1u, format.BitCount / 8));
    bitmap.TransparentColor = format.PixelAt(corner.data(), source.ReadAt(rowStart(format.Height - 1), first), 0);
}

// Reads a stream of bytes in blocks, bounded by the end of the source. Blocks
// grow from a small first one, so a small picture reads little and a long
// stream costs no more than reading it.
class TStreamReader {
public:
    TStreamReader(TByteSource& source, std::uint64_t offset) : Source(source), Offset(offset) {}

    bool Next(std::uint8_t& byte)
    {
        if (Position == Size && !Fill())
            return false;
        byte = Block[Position++];
        return true;
    }

    // Passes over `count` bytes; false when the data ends first.
    bool Skip(std::size_t count)
    {
        while (count > 0) {
            if (Position == Size && !Fill())
                return false;
            const std::size_t step = std::min(count, Size - Position);
            Position += step;
            count -= step;
        }
        return true;
    }

    // Passes over pairs of zero bytes, at most `limit` (below 2^62) of them,
    // and returns how many: those in what is already read, then those the
    // source knows to be zeros without reading them.
    std::uint64_t SkipZeroPairs(std::uint64_t limit)
    {
        if (Position == Size && !Fill())
            return 0;
        const auto span = static_cast<std::size_t>(std::min<std::uint64_t>(Size - Position, 2 * limit));
        std::uint64_t pairs = CountZeros(Block.data() + Position, span) / 2;
        Position += static_cast<std::size_t>(2 * pairs);
        if (Position == Size && pairs < limit && !AtEnd) {
            const std::uint64_t known = std::min(Source.KnownZerosAt(Offset) / 2, limit - pairs);
            Offset = AddOffset(Offset, 2 * known);
            pairs += known;
        }
        return pairs;
    }

private:
    bool Fill()
    {
        if (AtEnd)
            return false;
        Block.resize(Block.empty() ? FirstStreamBlock : std::min(2 * Block.size(), LargestStreamBlock));
        Size = Source.ReadAt(Offset, Block);
        Offset = AddOffset(Offset, Size);
        Position = 0;
        AtEnd = Size < Block.size();
        return Size > 0;
    }

    // Leading zero bytes of data[0, size), eight at a time where it can.
    static std::size_t CountZeros(const std::uint8_t* data, std::size_t size)
    {
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + at, sizeof word);
            if (word != 0)
                break;
        }
        while (at < size && data[at] == 0)
            ++at;
        return at;
    }

    TByteSource& Source;
    std::uint64_t Offset;
    std::vector<std::uint8_t> Block;
    std::size_t Position = 0;
    std::size_t Size = 0;
    bool AtEnd = false;
};

// Pixels the stream skips, by a delta or an early end of line, stay black.
// The stream only moves right and up, so a pixel once passed is final: the
// decoder stops as soon as the kept rows and the bottom-left pixel (the
// transparent colour) are. A bottom-up picture stores its top rows last and a
// top-down one its bottom-left pixel, so the rows in between are passed over
// without producing pixels, floods of end-of-line codes (a sparse file's
// holes) at the speed of reading.
void DecodeRle(const TFormat& format, TByteSource& source, TBitmap& bitmap)
{
    const bool rle4 = format.Compression == BiRle4;
    TStreamReader in(source, format.PixelStart);
    std::int64_t x = 0;
    std::int64_t y = 0; // in stored order
    bitmap.TransparentColor = Black;

    // The last stored row of those kept, and the stored row of the bottom-left pixel.
    const std::int64_t lastKeptRow = format.TopDown ? bitmap.Height - 1 : format.Height - 1;
    const std::int64_t cornerRow = format.TopDown ? format.Height - 1 : 0;
    const auto done = [&] {
        const bool keptDone = bitmap.Empty() || y > lastKeptRow || (y == lastKeptRow && x >= bitmap.Width);
        const bool cornerDone = y > cornerRow || (y == cornerRow && x > 0);
        return keptDone && cornerDone;
    };
    const auto displayRow = [&] { return format.TopDown ? y : format.Height - 1 - y; };
    // Whether a run starting here can change the picture.
    const auto visible = [&] { return (displayRow() < bitmap.Height && x < bitmap.Width) || (y == cornerRow && x == 0); };

    // Runs of `count` pixels alternating between indexes a and b.
    const auto plot = [&](std::int64_t count, std::uint32_t a, std::uint32_t b) {
        if (y == cornerRow && x == 0)
            bitmap.TransparentColor = format.Colour(a);
        const std::int64_t row = displayRow();
        if (row < bitmap.Height) {
            const std::int64_t end = std::min<std::int64_t>(x + count, bitmap.Width);
            for (std::int64_t i = x; i < end; ++i)
                bitmap.Pixels[static_cast<std::size_t>(row * bitmap.Width + i)]
                    = format.Colour((i - x) % 2 == 0 ? a : b);
        }
        x += count;
    };

    std::uint8_t count = 0;
    std::uint8_t value = 0;
    while (!done() && in.Next(count) && in.Next(value)) {
        if (count > 0) {
            if (!visible())
                x += count;
            else if (rle4)
                plot(count, value >> 4, value & 0x0F);
            else
                plot(count, value, value);
            continue;
        }
        switch (value) {
        case 0: // end of line, and any that follow it up to where it matters
            x = 0;
            ++y;
            // Each pair is one more; none plots, so only the last row counts.
            if (y < format.Height)
                y += static_cast<std::int64_t>(in.SkipZeroPairs(static_cast<std::uint64_t>(format.Height - y)));
            break;
        case 1: // end of bitmap
            return;
        case 2: { // delta: right and up
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!in.Next(dx) || !in.Next(dy))
                return;
            x += dx;
            y += dy;
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const unsigned bytes = rle4 ? (value + 1u) / 2 : value;
            if (!visible()) {
                if (!in.Skip(bytes + bytes % 2))
                    return;
                x += value;
                break;
            }
            std::uint8_t byte = 0;
            for (unsigned i = 0; i < bytes; ++i) {
                if (!in.Next(byte))
                    return;
                if (!rle4) {
                    plot(1, byte, byte);
                    continue;
                }
                plot(1, byte >> 4, byte >> 4);
                if (2 * i + 1 < value)
                    plot(1, byte & 0x0F, byte & 0x0F);
            }
            if (bytes % 2 != 0 && !in.Next(byte))
                return;
            break;
        }
        }
    }
}

} // namespace

std::uint64_t TByteSource::KnownZerosAt(std::uint64_t)
{
    return 0;
}

std::size_t TMemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    if (offset >= Data.size())
        return 0;
    const std::size_t count = std::min<std::uint64_t>(buffer.size(), Data.size() - offset);
    std::copy_n(Data.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
    return count;
}

TBitmap DecodeBitmap(TByteSource& source, int clipWidth, int clipHeight)
{
    std::array<std::uint8_t, FileHeaderSize> fileHeader {};
    const std::size_t headerBytes = source.ReadAt(0, fileHeader);
    if (headerBytes == 0)
        return {};
    if (headerBytes < fileHeader.size())
        throw TEditorError(StreamReadError);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throw TEditorError(InvalidBitmap);

    const TFormat format = ReadFormat(source, Le32(&fileHeader[PixelOffsetAt]));
    TBitmap bitmap;
    bitmap.Width = static_cast<int>(std::clamp<std::int64_t>(format.Width, 0, std::max(clipWidth, 0)));
    bitmap.Height = static_cast<int>(std::clamp<std::int64_t>(format.Height, 0, std::max(clipHeight, 0)));
    bitmap.Pixels.assign(static_cast<std::size_t>(bitmap.Width) * bitmap.Height, Black);
    if (format.Compression == BiRle8 || format.Compression == BiRle4)
        DecodeRle(format, source, bitmap);
    else
        DecodeRows(format, source, bitmap);
    if (format.BitCount == 1)
        bitmap.TransparentColor = White;
    return bitmap;
}

TBitmap DecodeBitmap(std::span<const std::uint8_t> data, int clipWidth, int clipHeight)
{
    TMemoryByteSource source(data);
    return DecodeBitmap(source, clipWidth, clipHeight);
}
