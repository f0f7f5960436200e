/*
 * Checks DecodeBitmap and LoadBitmapFile against BMP files built in memory, comparing size,
 * pixels, transparent colour and error text. Tables of cases hold the file bytes and the expected
 * result, and most of them run twice, once from memory and once through a real file. Output is
 * clipped to the top-left corner, while the transparent colour comes from the bottom-left of the
 * whole picture, which may lie outside the clip. Later tests use byte sources that count what is
 * read, to show that long run-length streams and holes are not read through. The last one damages
 * the good files at random.
 */
#include "tests/support/BmpBuilder.h"
#include "tests/support/DescriptorCount.h"
#include "tests/support/FileBytes.h"

#include "bitmap/TBitmap.h"
#include "bitmap/TByteSource.h"
#include "error/TEditorError.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#include <tuple>

namespace {

using namespace BmpFormat;

// The largest picture the decoder is asked to return in most tests. A smaller picture keeps its
// own size: 3x2 stays 3x2, while 300x20 becomes 272x16.
constexpr int ClipWidth = 272;
constexpr int ClipHeight = 16;

constexpr std::uint32_t K = 0x000000; // black, as missing pixels are
constexpr std::uint32_t W = 0xFFFFFF;
constexpr std::uint32_t C0 = 0x102030;
constexpr std::uint32_t C1 = 0xF0E0D0;
constexpr std::uint32_t C2 = 0x40A060;
constexpr std::uint32_t C3 = 0x8090F0;

// The largest signed 32-bit value, 2147483647. Its negative still fits, so it also serves as a
// top-down height.
constexpr std::int32_t Huge = 0x7FFFFFFF;

// Decoded pixels carry alpha 0xFF, while the colours in this file are written without it, so
// expected values pass through here.
std::uint32_t Opaque(std::uint32_t rgb)
{
    return 0xFF000000 | rgb;
}

std::vector<std::uint32_t> Opaque(std::initializer_list<std::uint32_t> rgb)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t colour : rgb)
        out.push_back(Opaque(colour));
    return out;
}

// Distinct in every channel, so that a swapped channel shows.
std::uint32_t Ramp(std::uint32_t i)
{
    // Red is i, green 255 - i and blue i / 2, so Ramp(0x10) is 0x10EF08. The index must not exceed
    // 255, or the green term wraps round.
    return i << 16 | (255 - i) << 8 | i / 2;
}

std::vector<std::uint32_t> RampPalette()
{
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i)
        palette.push_back(Ramp(i));
    return palette;
}

std::vector<std::uint8_t> Le32(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t value : values)
        TBmpBuilder::Put32(out, value);
    return out;
}

// Lets one table of cases run through both entry points, so that memory and file loading are held
// to the same results.
enum class TSource { Memory, File };

std::string SourceName(TSource source)
{
    return source == TSource::Memory ? "InMemory" : "FromFile";
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the type.
void PrintTo(TSource source, std::ostream* out)
{
    *out << SourceName(source);
}

// Decodes the same bytes from memory or through a file, checking that the
// file is closed again however the load ends.
TBitmap Decode(TSource source, const std::vector<std::uint8_t>& bytes)
{
    if (source == TSource::Memory)
        return DecodeBitmap(bytes, ClipWidth, ClipHeight);
    const TTempFolder dir;
    const auto path = dir.Path / "picture.bmp";
    WriteBytes(path, bytes);
    // Counted after the picture has been written, so that only what the load itself opens can make
    // a difference.
    const int descriptors = OpenDescriptorCount();
    try {
        TBitmap bitmap = LoadBitmapFile(PathText(path), ClipWidth, ClipHeight);
        // EXPECT is used because the ASSERT macros return nothing and so cannot stand in a
        // function that returns a bitmap.
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        return bitmap;
    } catch (...) {
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        // Rethrown so that the failure tests can still look at the error itself.
        throw;
    }
}

// Pixels and Transparent are full opaque values: the add helper makes the transparent colour
// opaque, and callers pass the pixels already so.
struct TDecodeCase {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
    int Width;
    int Height;
    std::vector<std::uint32_t> Pixels; // top row first
    std::uint32_t Transparent;
};

// Fields not named here keep the builder's defaults. Cases that need a certain ColorsUsed,
// Compression, Masks or PixelOffset set it on the result.
TBmpBuilder Image(std::uint32_t headerSize, std::int32_t width, std::int32_t height, std::uint16_t bitCount,
    std::vector<std::uint8_t> pixels, std::vector<std::uint32_t> palette = {})
{
    TBmpBuilder bmp;
    bmp.HeaderSize = headerSize;
    bmp.Width = width;
    bmp.Height = height;
    bmp.BitCount = bitCount;
    bmp.Pixels = std::move(pixels);
    bmp.Palette = std::move(palette);
    return bmp;
}

TBmpBuilder Rle(std::uint32_t compression, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> stream)
{
    // BiRle8 goes with 8 bits per pixel, and any other value given here is taken as 4-bit coding.
    // ColorsUsed is set to 4 to match the four colours supplied.
    TBmpBuilder bmp = Image(InfoHeaderSize, width, height, compression == BiRle8 ? 8 : 4, std::move(stream),
        { C0, C1, C2, C3 });
    bmp.Compression = compression;
    bmp.ColorsUsed = 4;
    return bmp;
}

std::vector<std::uint32_t> BlackClip()
{
    return std::vector<std::uint32_t>(ClipWidth * ClipHeight, Opaque(K));
}

// Image bytes are given in stored order but expected pixels with the top row first, so bottom-up
// cases list their rows the other way round.
std::vector<TDecodeCase> DecodeCases()
{
    std::vector<TDecodeCase> cases;
    const auto add = [&](std::string name, const TBmpBuilder& bmp, int width, int height,
                         std::vector<std::uint32_t> pixels, std::uint32_t transparent) {
        cases.push_back({ std::move(name), bmp.Bytes(), width, height, std::move(pixels), Opaque(transparent) });
    };

    // Bit depths and orientation
    add("OneBitBottomUp", Image(InfoHeaderSize, 3, 2, 1, Rows({ { 0xA0 }, { 0x60 } }), { C0, C1 }), 3, 2,
        Opaque({ C0, C1, C1, C1, C0, C1 }), W);
    // 0xA0 begins with bits 101 and 0x60 with 011, the highest bit being the leftmost pixel. Both
    // one-bit cases expect white as the transparent colour, though their palettes hold no white
    // and the bottom-left pixel is C1 or C0.
    add("OneBitTopDown", Image(InfoHeaderSize, 3, -2, 1, Rows({ { 0xA0 }, { 0x60 } }), { C0, C1 }), 3, 2,
        Opaque({ C1, C0, C1, C0, C1, C1 }), W);
    {
        // The top row's bytes 0x25 0x10 are indices 2, 5 and 1. Index 5 lies past the three
        // colours and comes out black instead of failing.
        auto bmp = Image(InfoHeaderSize, 3, 2, 4, Rows({ { 0x01, 0x20 }, { 0x25, 0x10 } }), { C0, C1, C2 });
        bmp.ColorsUsed = 3;
        add("FourBitIndexPastShortPalette", bmp, 3, 2, Opaque({ C2, K, C1, C0, C1, C2 }), C0);
    }
    add("EightBitFullPalette", Image(InfoHeaderSize, 2, 2, 8, Rows({ { 0x10, 0xFF }, { 0x80, 0x00 } }), RampPalette()),
        2, 2, Opaque({ Ramp(0x80), Ramp(0), Ramp(0x10), Ramp(0xFF) }), Ramp(0x10));
    // The words are 0x7C00, 0x001F and 0x4210. The last has 16 in each 5-bit channel, and 16 of 31
    // widens to 0x84, as 16 * 255 / 31 is about 131.6.
    add("SixteenBitDefault555", Image(InfoHeaderSize, 3, 1, 16, Rows({ { 0x00, 0x7C, 0x1F, 0x00, 0x10, 0x42 } })),
        3, 1, Opaque({ 0xFF0000, 0x0000FF, 0x848484 }), 0xFF0000);
    {
        // Green has six bits here: in 0x8410 it is 32 of 63, which widens to 0x82, while red and
        // blue at 16 of 31 give 0x84.
        auto bmp = Image(InfoHeaderSize, 3, 1, 16, Rows({ { 0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84 } }));
        bmp.Compression = BiBitfields;
        bmp.Masks = { 0xF800, 0x07E0, 0x001F };
        add("SixteenBitBitfields565", bmp, 3, 1, Opaque({ 0xFF0000, 0x00FF00, 0x848284 }), 0xFF0000);
    }
    add("TwentyFourBitBottomUp", Image(InfoHeaderSize, 2, 2, 24, Rows({ Bgr({ C0, C1 }), Bgr({ C2, C3 }) })), 2, 2,
        Opaque({ C2, C3, C0, C1 }), C0);
    add("TwentyFourBitTopDown", Image(InfoHeaderSize, 2, -2, 24, Rows({ Bgr({ C0, C1 }), Bgr({ C2, C3 }) })), 2, 2,
        Opaque({ C0, C1, C2, C3 }), C2);
    // The fourth bytes, 0x00 and 0x7F, must not reach the result: both pixels come out with alpha
    // 0xFF.
    add("ThirtyTwoBitIgnoresAlpha",
        Image(InfoHeaderSize, 2, 1, 32, { 0x30, 0x20, 0x10, 0x00, 0xD0, 0xE0, 0xF0, 0x7F }), 2, 1,
        Opaque({ C0, C1 }), C0);

    // Header versions
    add("CoreHeaderEightBit", Image(CoreHeaderSize, 2, 2, 8, Rows({ { 0, 1 }, { 3, 2 } }), { C0, C1, C2, C3 }), 2,
        2, Opaque({ C3, C2, C0, C1 }), C0);
    add("CoreHeaderTwentyFourBit", Image(CoreHeaderSize, 2, 1, 24, Rows({ Bgr({ C3, C2 }) })), 2, 1,
        Opaque({ C3, C2 }), C3);
    {
        auto bmp = Image(Os2HeaderSize, 2, 1, 8, Rows({ { 1, 0 } }), { C0, C1 });
        bmp.ColorsUsed = 2;
        add("Os2HeaderEightBit", bmp, 2, 1, Opaque({ C1, C0 }), C1);
    }
    add("V5HeaderTwentyFourBit", Image(V5HeaderSize, 2, 2, 24, Rows({ Bgr({ C0, C1 }), Bgr({ C2, C3 }) })), 2, 2,
        Opaque({ C2, C3, C0, C1 }), C0);
    {
        // The masks put red in the lowest byte, the reverse of the usual order, so 0x302010 must
        // decode to 0x102030. A decoder that ignored them would swap red and blue.
        auto bmp = Image(V5HeaderSize, 2, 1, 32, Le32({ 0x302010, 0xD0E0F0 }));
        bmp.Compression = BiBitfields;
        bmp.Masks = { 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000 };
        add("V5HeaderBitfieldsInHeader", bmp, 2, 1, Opaque({ C0, C1 }), C0);
    }
    {
        auto bmp = Image(InfoHeaderSize, 1, 1, 32, Le32({ 0x8040A060 }));
        bmp.Compression = BiAlphaBitfields;
        bmp.Masks = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 };
        add("InfoHeaderAlphaBitfields", bmp, 1, 1, Opaque({ C2 }), C2);
    }
    {
        auto bmp = Image(InfoHeaderSize, 1, 1, 32, Le32({ 0x8040A060 }));
        bmp.Compression = BiAlphaBitfields;
        bmp.Masks = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 };
        // With no offset given, the pixel has to be found after all four masks. Starting after
        // three would take the alpha mask 0xFF000000 for the pixel and give black.
        bmp.PixelOffset = 0;
        add("AlphaBitfieldsWithoutPixelOffset", bmp, 1, 1, Opaque({ C2 }), C2);
    }

    // Run-length coding
    add("Rle8Escapes",
        Rle(BiRle8, 4, 3,
            { 0x03, 0x01, 0x00, 0x00,                   // three of colour 1, end of line
                0x00, 0x03, 0x02, 0x03, 0x01, 0x00,     // absolute 2 3 1, padded
                0x00, 0x00, 0x00, 0x02, 0x01, 0x00,     // end of line, one to the right
                0x02, 0x02, 0x00, 0x01 }),              // two of colour 2, end of bitmap
        4, 3, Opaque({ K, C2, C2, K, C2, C3, C1, K, C1, C1, C1, K }), C1);
    // After one pixel the position is (1, 0). The delta moves it one right and two rows up in
    // stored order, to (2, 2), so colour 3 lands in the top right corner and everything skipped
    // stays black.
    add("Rle8DeltaUpward",
        Rle(BiRle8, 3, 3, { 0x01, 0x01, 0x00, 0x02, 0x01, 0x02, 0x01, 0x03, 0x00, 0x01 }), 3, 3,
        Opaque({ K, K, C3, K, K, K, C1, K, K }), C1);
    add("Rle8TopDown", Rle(BiRle8, 2, -2, { 0x02, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x01 }), 2, 2,
        Opaque({ C1, C1, C2, C2 }), C2);
    // An absolute run counts pixels, not bytes. Five pixels take three bytes and one byte of
    // padding to reach an even length, while three pixels take two bytes and need none.
    add("Rle4Escapes",
        Rle(BiRle4, 5, 3,
            { 0x05, 0x12, 0x00, 0x00,                   // 1 2 1 2 1, end of line
                0x00, 0x05, 0x12, 0x30, 0x10, 0x00,     // absolute 1 2 3 0 1, padded
                0x00, 0x00, 0x00, 0x03, 0x12, 0x30,     // end of line, absolute 1 2 3
                0x01, 0x00, 0x00, 0x01 }),              // one of colour 0, end of bitmap
        5, 3, Opaque({ C1, C2, C3, C0, K, C1, C2, C3, C0, C1, C1, C2, C1, C2, C1 }), C1);

    // Where the pixels are
    {
        // One whole row is followed by the three bytes of a single pixel. The first stored row is
        // the bottom one, so the missing pixel is at the top right.
        auto bmp = Image(InfoHeaderSize, 2, 2, 24, Rows({ Bgr({ C0, C1 }) }));
        const auto top = Bgr({ C2 });
        bmp.Pixels.insert(bmp.Pixels.end(), top.begin(), top.end());
        add("RowsCutShortAreBlack", bmp, 2, 2, Opaque({ C2, K, C0, C1 }), C0);
    }
    {
        auto bmp = Image(InfoHeaderSize, 2, 2, 24, Rows({ Bgr({ C0, C1 }), Bgr({ C2, C3 }) }));
        // The offset points far beyond the data, so no pixel can be read. That gives a black
        // picture of full size, not an error, and black as the transparent colour.
        bmp.PixelOffset = 0xFFFFFFF0;
        add("PixelOffsetPastEnd", bmp, 2, 2, Opaque({ K, K, K, K }), K);
    }
    {
        auto bmp = Image(InfoHeaderSize, 2, 1, 24, Rows({ Bgr({ C0, C1 }) }));
        // Leaves six bytes between the headers and the pixels, which must be skipped by following
        // the offset.
        bmp.PixelOffset = 14 + 40 + 6;
        add("GapBeforePixels", bmp, 2, 1, Opaque({ C0, C1 }), C0);
    }
    {
        auto bmp = Image(InfoHeaderSize, 2, 1, 8, Rows({ { 2, 1 } }), { C0, C1, C2 });
        bmp.ColorsUsed = 3;
        // The pixels then begin at 14 + 40 + 3 * 4 = 66, right after the three palette entries.
        bmp.PixelOffset = 0;
        add("ZeroPixelOffsetMeansAfterPalette", bmp, 2, 1, Opaque({ C2, C1 }), C2);
    }

    // Hostile headers
    add("HugeBottomUpTinyFile", Image(InfoHeaderSize, Huge, Huge, 32, Le32({ 0x102030 })), ClipWidth, ClipHeight,
        BlackClip(), C0);
    {
        // Stored top-down, the only two pixels in the file are the ones at the top left, and the
        // bottom-left pixel is missing, hence black. In the bottom-up case above it is the other
        // way round: the one pixel present gives the transparent colour and lies outside the clip.
        auto pixels = BlackClip();
        pixels[0] = Opaque(C0);
        pixels[1] = Opaque(C1);
        add("HugeTopDownTinyFile", Image(InfoHeaderSize, Huge, -Huge, 24, Bgr({ C0, C1 })), ClipWidth, ClipHeight,
            pixels, K);
    }
    // The run of three fills the start of the bottom row, far below the clip, so it shows only in
    // the transparent colour.
    add("HugeRle8", Rle(BiRle8, Huge, Huge, { 0x03, 0x01, 0x00, 0x01 }), ClipWidth, ClipHeight, BlackClip(), C1);
    {
        // Each round is a delta of zero followed by an end of line. A thousand lines come nowhere
        // near the top 16 rows of so tall a picture, so all that is kept stays black.
        std::vector<std::uint8_t> stream;
        for (int i = 0; i < 1000; ++i)
            stream.insert(stream.end(), { 0x00, 0x02, 0x00, 0x00, 0x00, 0x00 });
        add("HugeRle8EndlessEscapes", Rle(BiRle8, 1, Huge, stream), 1, ClipHeight,
            std::vector<std::uint32_t>(ClipHeight, Opaque(K)), K);
    }
    // What does not fit in a row is dropped, not wrapped into the next. The absolute run's five
    // bytes and padding must still be passed over in full, or the codes after it would be misread.
    add("Rle8RunsPastEdges",
        Rle(BiRle8, 2, 2,
            { 0xFF, 0x01, 0x00, 0x00,                                // 255 of colour 1 in a row of 2
                0x00, 0x05, 0x02, 0x02, 0x02, 0x02, 0x02, 0x00,      // absolute 5
                0x00, 0x02, 0xFF, 0xFF, 0x04, 0x03 }),               // delta out of the image
        2, 2, Opaque({ C2, C2, C1, C1 }), C1);
    // Eight pixels are announced but only one byte, two pixels, follows; the rest of the row is
    // black.
    add("Rle4AbsoluteRunCutOff", Rle(BiRle4, 4, 1, { 0x00, 0x08, 0x12 }), 4, 1, Opaque({ C1, C2, K, K }), C1);
    {
        auto bmp = Image(InfoHeaderSize, 1, 1, 8, Rows({ { 5 } }), RampPalette());
        // The count must be limited to the 256 colours that 8 bits can address before it is used
        // to size or read the palette.
        bmp.ColorsUsed = 0xFFFFFFFF;
        add("HugeColorsUsed", bmp, 1, 1, Opaque({ Ramp(5) }), Ramp(5));
    }
    return cases;
}

// Failures name the case, not its bytes.
void PrintTo(const TDecodeCase& test, std::ostream* out)
{
    *out << test.Name;
}

class DecodeTest : public testing::TestWithParam<std::tuple<TDecodeCase, TSource>> {};

TEST_P(DecodeTest, GivesExactPixels)
{
    // The file must give the same pixels as the memory block, so one set of expectations serves
    // both.
    const auto& [test, source] = GetParam();
    const TBitmap bitmap = Decode(source, test.Bytes);
    EXPECT_EQ(bitmap.Width, test.Width);
    EXPECT_EQ(bitmap.Height, test.Height);
    EXPECT_EQ(bitmap.Pixels, test.Pixels);
    EXPECT_EQ(bitmap.TransparentColor, test.Transparent);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, DecodeTest,
    testing::Combine(testing::ValuesIn(DecodeCases()), testing::Values(TSource::Memory, TSource::File)),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores and must be unique, which new
        // case names have to respect.
        return std::get<0>(info.param).Name + "_" + SourceName(std::get<1>(info.param));
    });

struct TFailureCase {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
    std::string Message; // empty: no failure, an empty bitmap
};

// The size should not exceed the built file's length: resize would then add zeros instead of
// cutting.
std::vector<std::uint8_t> Prefix(const TBmpBuilder& bmp, std::size_t size)
{
    auto bytes = bmp.Bytes();
    bytes.resize(size);
    return bytes;
}

std::vector<TFailureCase> FailureCases()
{
    // Of the two messages, the first is for data that ends too soon and the second for data that
    // is there but has values the decoder does not accept.
    const std::string stream = "Stream read error";
    const std::string invalid = "Bitmap image is not valid";
    const auto valid = Image(InfoHeaderSize, 2, 1, 24, Rows({ Bgr({ C0, C1 }) }));
    std::vector<TFailureCase> cases;
    const auto add = [&](std::string name, std::vector<std::uint8_t> bytes, std::string message) {
        cases.push_back({ std::move(name), std::move(bytes), std::move(message) });
    };
    // Works on a copy, so each case starts from the same good 2x1 picture and holds just the
    // changes its lambda makes.
    const auto changed = [&](auto change) {
        auto bmp = valid;
        change(bmp);
        return bmp.Bytes();
    };

    // A file of no bytes is no failure, whereas five bytes are.
    add("EmptyFile", {}, "");
    add("FiveBytes", Prefix(valid, 5), stream);
    add("ThirteenBytes", Prefix(valid, 13), stream);
    // With 14 bytes the file header is complete and its signature is found wrong. With 13, as in
    // the next case, the short read is reported before the signature is looked at.
    add("FourteenBytesNotBm", std::vector<std::uint8_t>(14, 'X'), invalid);
    add("ThirteenBytesNotBm", std::vector<std::uint8_t>(13, 'X'), stream);
    add("FileHeaderOnly", Prefix(valid, 14), stream);
    // Sixteen bytes of the 40-byte header are there, enough to give its size but not the rest.
    add("InfoHeaderCutShort", Prefix(valid, 30), stream);
    {
        auto bytes = valid.Bytes();
        bytes[0] = 'B';
        bytes[1] = 'A';
        add("OtherSignature", bytes, invalid);
    }
    {
        auto bytes = valid.Bytes();
        // Byte 14 is the lowest byte of the header size, so this turns 40 into 41.
        bytes[14] = 41;
        add("UnknownHeaderSize", bytes, invalid);
    }
    add("TwoPlanes", changed([](TBmpBuilder& b) { b.Planes = 2; }), invalid);
    add("TwoBitsPerPixel", changed([](TBmpBuilder& b) { b.BitCount = 2; }), invalid);
    add("ZeroBitsPerPixel", changed([](TBmpBuilder& b) { b.BitCount = 0; }), invalid);
    add("JpegCompression", changed([](TBmpBuilder& b) { b.Compression = 4; }), invalid);
    // A run-length coding is valid only with its own bit depth, so the 24 bits kept from the good
    // picture make this header contradict itself.
    add("Rle8WithTwentyFourBits", changed([](TBmpBuilder& b) { b.Compression = BiRle8; }), invalid);
    add("BitfieldsWithTwentyFourBits", changed([](TBmpBuilder& b) { b.Compression = BiBitfields; }), invalid);
    // In an OS/2 header compression 3 means Huffman coding, while in the other headers the same
    // number means bit fields. The header size therefore decides how the value is to be read.
    add("Os2HuffmanCoding", changed([](TBmpBuilder& b) {
        b.HeaderSize = Os2HeaderSize;
        b.BitCount = 1;
        b.Compression = 3;
    }), invalid);
    add("ZeroWidth", changed([](TBmpBuilder& b) { b.Width = 0; }), invalid);
    add("NegativeWidth", changed([](TBmpBuilder& b) { b.Width = -2; }), invalid);
    add("ZeroHeight", changed([](TBmpBuilder& b) { b.Height = 0; }), invalid);
    // Negative heights mean top-down, but this one, -2147483648, has no positive counterpart in 32
    // bits, so it must be refused before it is negated.
    add("LowestHeight", changed([](TBmpBuilder& b) { b.Height = std::numeric_limits<std::int32_t>::min(); }), invalid);
    add("CoreZeroWidth", changed([](TBmpBuilder& b) {
        b.HeaderSize = CoreHeaderSize;
        b.Width = 0;
    }), invalid);
    // With the pixels cleared the file ends after three colours, and the missing ones are an
    // error. In FourBitIndexPastShortPalette the header announces a palette of three, so nothing
    // is missing there.
    add("PaletteCutShort", changed([](TBmpBuilder& b) {
        b.BitCount = 8;
        b.Palette = { C0, C1, C2 };
        b.PixelOffset = 0;
        b.Pixels.clear();
    }), stream);
    // The offset leaves 4096 bytes for the palette, more than the 1024 that 256 colours need.
    // Pixels beyond the end of the file are tolerated, but a palette that ends early is not.
    add("PaletteCutShortBeforeDistantPixels", changed([](TBmpBuilder& b) {
        b.BitCount = 8;
        b.Palette = { C0, C1, C2 };
        b.PixelOffset = 14 + 40 + 4096;
        b.Pixels.clear();
    }), stream);
    // Bit fields need at least red, green and blue masks, and the file ends after two.
    add("MasksCutShort", changed([](TBmpBuilder& b) {
        b.BitCount = 16;
        b.Compression = BiBitfields;
        b.Masks = { 0xF800, 0x07E0 };
        b.PixelOffset = 0;
        b.Pixels.clear();
    }), stream);
    return cases;
}

void PrintTo(const TFailureCase& test, std::ostream* out)
{
    *out << test.Name;
}

class FailureTest : public testing::TestWithParam<std::tuple<TFailureCase, TSource>> {};

TEST_P(FailureTest, FailsWithExactMessage)
{
    const auto& [test, source] = GetParam();
    // An empty message marks the case that must succeed with an empty bitmap.
    if (test.Message.empty()) {
        const TBitmap bitmap = Decode(source, test.Bytes);
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_TRUE(bitmap.Pixels.empty());
        return;
    }
    try {
        Decode(source, test.Bytes);
        // Reached only when nothing was thrown. An exception of another type is not caught here,
        // and GoogleTest reports it as a failure.
        ADD_FAILURE() << "no failure, expected " << test.Message;
    } catch (const TEditorError& error) {
        EXPECT_EQ(std::string(error.what()), test.Message);
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, FailureTest,
    testing::Combine(testing::ValuesIn(FailureCases()), testing::Values(TSource::Memory, TSource::File)),
    [](const auto& info) {
        return std::get<0>(info.param).Name + "_" + SourceName(std::get<1>(info.param));
    });

// A 300x20 picture whose every pixel tells its place, stored in several ways.
enum class TLargeLayout { BottomUp, TopDown, Rle8 };

std::string LayoutName(TLargeLayout layout)
{
    switch (layout) {
    case TLargeLayout::BottomUp:
        return "BottomUp";
    case TLargeLayout::TopDown:
        return "TopDown";
    case TLargeLayout::Rle8:
        break;
    }
    return "Rle8";
}

void PrintTo(TLargeLayout layout, std::ostream* out)
{
    *out << LayoutName(layout);
}

// Plain layouts put x above the low byte and y in it, so pixel (299, 19) is 0x012B13. Run-length
// coding has just 256 colours, so there the colour changes every 16 pixels and with each row; the
// largest index is 18 + 19 = 37.
std::uint32_t LargeColour(TLargeLayout layout, int x, int y)
{
    if (layout == TLargeLayout::Rle8)
        return Ramp(static_cast<std::uint32_t>(x / 16 + y) & 0xFF);
    return static_cast<std::uint32_t>(x << 8 | y);
}

std::vector<std::uint8_t> LargePicture(TLargeLayout layout)
{
    constexpr int width = 300;
    constexpr int height = 20;
    TBmpBuilder bmp;
    bmp.Width = width;
    bmp.Height = layout == TLargeLayout::TopDown ? -height : height;
    for (int stored = 0; stored < height; ++stored) {
        // Turns the stored row number into the row shown: in a bottom-up file stored row 0 is y
        // 19.
        const int y = layout == TLargeLayout::TopDown ? stored : height - 1 - stored;
        if (layout == TLargeLayout::Rle8) {
            // Runs of 16 match the blocks of LargeColour. The last begins at x 288 and holds the
            // remaining 12 pixels.
            for (int x = 0; x < width; x += 16)
                bmp.Pixels.insert(bmp.Pixels.end(),
                    { static_cast<std::uint8_t>(std::min(16, width - x)),
                        static_cast<std::uint8_t>((x / 16 + y) & 0xFF) });
            bmp.Pixels.insert(bmp.Pixels.end(), { 0x00, 0x00 });
            continue;
        }
        std::vector<std::uint8_t> row;
        for (int x = 0; x < width; ++x) {
            const auto colour = Bgr({ LargeColour(layout, x, y) });
            row.insert(row.end(), colour.begin(), colour.end());
        }
        const auto padded = Rows({ row });
        bmp.Pixels.insert(bmp.Pixels.end(), padded.begin(), padded.end());
    }
    if (layout == TLargeLayout::Rle8) {
        bmp.BitCount = 8;
        bmp.Compression = BiRle8;
        bmp.Palette = RampPalette();
        // The end of the bitmap comes after the last row's end of line.
        bmp.Pixels.insert(bmp.Pixels.end(), { 0x00, 0x01 });
    }
    return bmp.Bytes();
}

class ClipTest : public testing::TestWithParam<std::tuple<TLargeLayout, TSource>> {};

TEST_P(ClipTest, KeepsTopLeftAndWholeImageCorner)
{
    const auto [layout, source] = GetParam();
    const TBitmap bitmap = Decode(source, LargePicture(layout));
    // These sizes are asserted first because the loops below index the pixels by them.
    ASSERT_EQ(bitmap.Width, ClipWidth);
    ASSERT_EQ(bitmap.Height, ClipHeight);
    ASSERT_EQ(bitmap.Pixels.size(), std::size_t { ClipWidth * ClipHeight });
    for (int y = 0; y < ClipHeight; ++y)
        for (int x = 0; x < ClipWidth; ++x)
            ASSERT_EQ(bitmap.Pixels[y * ClipWidth + x], Opaque(LargeColour(layout, x, y))) << x << "," << y;
    // Row 19 lies below the 16 rows kept, so the decoder must go beyond the clip to find this
    // colour. It is in the first stored row of a bottom-up file and in the last of a top-down one.
    EXPECT_EQ(bitmap.TransparentColor, Opaque(LargeColour(layout, 0, 19)));
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, ClipTest,
    testing::Combine(testing::Values(TLargeLayout::BottomUp, TLargeLayout::TopDown, TLargeLayout::Rle8),
        testing::Values(TSource::Memory, TSource::File)),
    [](const auto& info) { return LayoutName(std::get<0>(info.param)) + "_" + SourceName(std::get<1>(info.param)); });

// Counts what the decoder reads.
class TCountingSource : public TByteSource {
public:
    explicit TCountingSource(std::span<const std::uint8_t> data) : Memory(data) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        const std::size_t count = Memory.ReadAt(offset, buffer);
        // Adds what was delivered, not what was asked for, so a request reaching past the end
        // counts only its real bytes.
        BytesRead += count;
        return count;
    }

    std::uint64_t BytesRead = 0;

private:
    TMemoryByteSource Memory;
};

// Appends `pairs` times the two bytes a, b.
void AppendPairs(std::vector<std::uint8_t>& stream, std::size_t pairs, std::uint8_t a, std::uint8_t b)
{
    for (std::size_t i = 0; i < pairs; ++i)
        stream.insert(stream.end(), { a, b });
}

// Makes a tail of 8 MiB. As runs of 255 it covers about 1.07 thousand million pixels, less than
// half of a row of Huge width, so in the first case below the row is still unfinished when the
// tail ends.
constexpr std::size_t LongTailPairs = 4 * 1024 * 1024;

// Top also gives the expected width, through its length. The tail is not part of Stream; the test
// appends it.
struct TEarlyEndCase {
    std::string Name;
    std::int32_t Width;
    std::int32_t Height;
    std::vector<std::uint8_t> Stream; // then a long tail that changes nothing shown
    std::vector<std::uint32_t> Top;   // the kept top row
    std::uint32_t Transparent;
    std::array<std::uint8_t, 2> TailPair = { 0xFF, 0x00 }; // runs, or ends of line
};

void PrintTo(const TEarlyEndCase& test, std::ostream* out)
{
    *out << test.Name;
}

std::vector<TEarlyEndCase> EarlyEndCases()
{
    std::vector<std::uint32_t> c2Row(ClipWidth, Opaque(C2));
    std::vector<std::uint32_t> wideTop(ClipWidth, Opaque(K));
    wideTop[0] = Opaque(C2);
    return {
        // The kept top row is stored last; its tail past the clip is not needed.
        { "BottomUpLastRowPastTheClip", Huge, 2, { 0x01, 0x01, 0x00, 0x00, 0xFF, 0x02, 0xFF, 0x02 }, c2Row, C1 },
        // The bottom-left pixel is stored last; what follows it is not needed.
        { "TopDownBottomLeftKnown", 4, -17,
            [] {
                // One pixel of colour 2 starts row 0, sixteen ends of line lead to row 16, the
                // last of 17, and colour 3 is put at its left. That row is outside the clip and is
                // needed for the transparent colour alone.
                std::vector<std::uint8_t> stream;
                AppendPairs(stream, 16, 0x00, 0x00);
                stream.insert(stream.begin(), { 0x01, 0x02 });
                stream.insert(stream.end(), { 0x01, 0x03 });
                return stream;
            }(),
            Opaque({ C2, K, K, K }), C3 },
        // The top row's end of line is the first of a flood that follows it.
        { "BottomUpEndsOfLinePastTheTopRow", 2, 2, { 0x01, 0x01, 0x00, 0x00, 0x01, 0x02 }, Opaque({ C2, K }), C1,
            { 0x00, 0x00 } },
    };
}

class RleEarlyEndTest : public testing::TestWithParam<TEarlyEndCase> {};

TEST_P(RleEarlyEndTest, StopsReadingOnceEveryShownPixelIsKnown)
{
    const TEarlyEndCase& test = GetParam();
    std::vector<std::uint8_t> stream = test.Stream;
    AppendPairs(stream, LongTailPairs, test.TailPair[0], test.TailPair[1]);
    // The end-of-bitmap code makes the stream well formed, so stopping early is the decoder's
    // choice and not forced by the data.
    stream.insert(stream.end(), { 0x00, 0x01 });
    const auto bytes = Rle(BiRle8, test.Width, test.Height, stream).Bytes();

    TCountingSource source(bytes);
    const TBitmap bitmap = DecodeBitmap(source, ClipWidth, ClipHeight);
    ASSERT_EQ(bitmap.Width, static_cast<int>(test.Top.size()));
    ASSERT_GE(bitmap.Height, 1);
    // Only the top row is compared; the other kept rows are left to the other tests.
    EXPECT_EQ(std::vector<std::uint32_t>(bitmap.Pixels.begin(), bitmap.Pixels.begin() + bitmap.Width), test.Top);
    EXPECT_EQ(bitmap.TransparentColor, Opaque(test.Transparent));
    // A quarter of the file is about 2 MiB, which leaves the decoder room to read in large blocks
    // but not to run through the tail.
    EXPECT_LT(source.BytesRead, bytes.size() / 4) << "read on past the last pixel shown";
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, RleEarlyEndTest, testing::ValuesIn(EarlyEndCases()),
    [](const auto& info) { return info.param.Name; });

// Floods of end-of-line codes, as a sparse file's holes are, of lengths
// around the reader's first block, then a delta or a run: the rows passed
// over stay black and the code after the flood lands where it should.
class RleEndOfLineFloodTest : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(RleEndOfLineFloodTest, LandsOnTheRowAfterTheFlood)
{
    const auto [lines, topDown] = GetParam();
    // Row 0 in stored order gets one pixel, then `lines` ends of line, then a
    // delta one right and one up and two pixels there, the last stored row.
    const auto height = static_cast<std::int32_t>(lines + 2);
    std::vector<std::uint8_t> stream = { 0x01, 0x01 };
    AppendPairs(stream, lines, 0x00, 0x00);
    // The flood ends at the start of row `lines`. The delta goes to x 1 in the row after it, and
    // two pixels of colour 2 make that row black, C2, C2, black.
    stream.insert(stream.end(), { 0x00, 0x02, 0x01, 0x01, 0x02, 0x02, 0x00, 0x01 });
    const auto bytes = Rle(BiRle8, 4, topDown ? -height : height, stream).Bytes();

    const TBitmap bitmap = DecodeBitmap(bytes, ClipWidth, ClipHeight);
    const int kept = std::min<int>(height, ClipHeight);
    ASSERT_EQ(bitmap.Width, 4);
    ASSERT_EQ(bitmap.Height, kept);
    std::vector<std::uint32_t> expected(4 * static_cast<std::size_t>(kept), Opaque(K));
    const std::vector<std::uint32_t> lastStored = Opaque({ K, C2, C2, K });
    // Bottom-up, the last stored row is the top one and is always kept. The first stored row is
    // seen only if the height fits in the clip, that is with up to 14 lines. Top-down the two
    // change places.
    if (!topDown) {
        std::copy(lastStored.begin(), lastStored.end(), expected.begin());
        if (height <= ClipHeight)
            expected[4 * static_cast<std::size_t>(kept - 1)] = Opaque(C1);
    } else {
        expected[0] = Opaque(C1);
        if (height <= ClipHeight)
            std::copy(lastStored.begin(), lastStored.end(), expected.end() - 4);
    }
    EXPECT_EQ(bitmap.Pixels, expected);
    // Bottom-up, the bottom-left pixel is the C1 written first. Top-down it belongs to the last
    // stored row, whose first pixel the delta skipped.
    EXPECT_EQ(bitmap.TransparentColor, Opaque(topDown ? K : C1));
}

// Lengths 13 and 14 give heights of 15 and 16, up to the edge of the clip. Those from 32765 to
// 32769 are 65530 to 65538 bytes of codes, on both sides of 64 KiB.
INSTANTIATE_TEST_SUITE_P(Bitmaps, RleEndOfLineFloodTest,
    testing::Combine(testing::Values(1, 2, 13, 14, 32765, 32766, 32767, 32768, 32769, 100000),
        testing::Bool()),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param)) + "Lines" + (std::get<1>(info.param) ? "TopDown" : "BottomUp");
    });

// A stream of `prefix`, a hole of zeros (end-of-line codes) and `tail`, as a
// sparse file of gigabytes holds it: the hole is known, never stored.
class TSparseSource : public TByteSource {
public:
    TSparseSource(std::vector<std::uint8_t> prefix, std::uint64_t holeSize, std::vector<std::uint8_t> tail)
        : Prefix(std::move(prefix)), HoleEnd(Prefix.size() + holeSize), Tail(std::move(tail))
    {
    }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        const std::uint64_t size = HoleEnd + Tail.size();
        // Reads at or past the end give 0, and those that cross it are shortened.
        const std::size_t count = offset >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t at = offset + i;
            // The offset falls in the prefix, the hole or the tail, and hole bytes are made up as
            // zeros.
            buffer[i] = at < Prefix.size() ? Prefix[at] : at < HoleEnd ? 0 : Tail[at - HoleEnd];
        }
        BytesRead += count;
        return count;
    }

    std::uint64_t KnownZerosAt(std::uint64_t offset) override
    {
        // Gives the distance from the offset to the end of the hole, and 0 outside it, even where
        // the prefix or tail happens to hold zeros.
        return offset >= Prefix.size() && offset < HoleEnd ? HoleEnd - offset : 0;
    }

    std::uint64_t BytesRead = 0;

private:
    // Must stay declared before HoleEnd, whose initializer takes the size of this member after the
    // argument has been moved into it.
    std::vector<std::uint8_t> Prefix;
    std::uint64_t HoleEnd;
    std::vector<std::uint8_t> Tail;
};

// A strip claiming the most rows there can be, its rows but the first and
// the last passed over by a hole of end-of-line codes: the hole is not read.
class RleHoleTest : public testing::TestWithParam<bool> {};

TEST_P(RleHoleTest, PassesOverTheHoleWithoutReadingIt)
{
    const bool topDown = GetParam();
    // Row 0 in stored order: colour 1 at the left, end of line; the hole
    // brings it to the last row: colour 2 at the left, end of bitmap.
    const auto header = Rle(BiRle8, 4, topDown ? -Huge : Huge, { 0x01, 0x01, 0x00, 0x00 }).Bytes();
    // The hole holds Huge - 2 ends of line. With the one in the prefix that makes Huge - 1, which
    // leads from row 0 to the last row. The hole's size must be even, or the tail's codes would be
    // read out of step.
    TSparseSource source(header, 2 * (static_cast<std::uint64_t>(Huge) - 2), { 0x01, 0x02, 0x00, 0x01 });

    const TBitmap bitmap = DecodeBitmap(source, ClipWidth, ClipHeight);
    ASSERT_EQ(bitmap.Width, 4);
    ASSERT_EQ(bitmap.Height, ClipHeight);
    std::vector<std::uint32_t> expected(4 * ClipHeight, Opaque(K));
    // One end of the strip is in the clip and the other is not: the visible end gives this pixel,
    // the bottom end the transparent colour.
    expected[0] = Opaque(topDown ? C1 : C2);
    EXPECT_EQ(bitmap.Pixels, expected);
    EXPECT_EQ(bitmap.TransparentColor, Opaque(topDown ? C2 : C1));
    // The hole is nearly 4 GiB, so 1 MiB leaves ample room for ordinary block reads.
    EXPECT_LT(source.BytesRead, 1024u * 1024) << "the hole was read";
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, RleHoleTest, testing::Bool(),
    [](const auto& info) { return info.param ? "TopDown" : "BottomUp"; });

#ifndef _WIN32
// Holes are found by SEEK_DATA and bytes read counted in /proc.
// Bytes this process has read through system calls so far.
std::uint64_t BytesReadByProcess()
{
    // The file has lines of a name and a number, and rchar counts bytes passed to the process by
    // read calls, cached or not. If it cannot be opened the result is 0.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// The same strip in a real sparse file of 4 GiB, 4 KiB of it on disk.
TEST(LoadBitmapFile, SparseRleStripIsNotReadThrough)
{
    const TTempFolder dir;
    const auto path = dir.Path / "sparse.bmp";
    WriteBytes(path, Rle(BiRle8, ClipWidth, Huge, { 0x01, 0x01, 0x00, 0x00 }).Bytes());
    // Growing the file writes no data, so the added part reads as zeros, which are end-of-line
    // codes, and stays a hole where the file system supports that.
    std::filesystem::resize_file(path, 4ULL << 30);
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Asks for the first data at or after 4096. ENXIO means there is none up to the end of the
        // file, so the hole is really visible to programs.
        const off_t data = ::lseek(fd, 4096, SEEK_DATA);
        // Saved at once, because close() may change errno.
        const int error = errno;
        ::close(fd);
        if (data >= 0 || error != ENXIO)
            GTEST_SKIP() << "the file system keeps no holes";
    }

    const std::uint64_t before = BytesReadByProcess();
    const TBitmap bitmap = LoadBitmapFile(path.string(), ClipWidth, ClipHeight);
    // The difference also contains the small reads of /proc/self/io, which do not matter against
    // the limit of 16 MiB.
    const std::uint64_t read = BytesReadByProcess() - before;
    ASSERT_EQ(bitmap.Width, ClipWidth);
    ASSERT_EQ(bitmap.Height, ClipHeight);
    // The single coloured pixel is in the bottom row, far outside the clip, so it is seen only as
    // the transparent colour.
    EXPECT_EQ(bitmap.Pixels, BlackClip());
    EXPECT_EQ(bitmap.TransparentColor, Opaque(C1));
    EXPECT_LT(read, 16u * 1024 * 1024) << "the hole was read";
}
#endif

TEST(DecodeBitmap, SmallerClipThanImage)
{
    const auto bytes = Image(InfoHeaderSize, 2, 2, 24, Rows({ Bgr({ C0, C1 }), Bgr({ C2, C3 }) })).Bytes();
    // A 1x1 clip keeps the top-left pixel C2, yet the transparent colour is still taken from the
    // bottom-left C0, which is cut off.
    const TBitmap bitmap = DecodeBitmap(bytes, 1, 1);
    EXPECT_EQ(bitmap.Width, 1);
    EXPECT_EQ(bitmap.Height, 1);
    EXPECT_EQ(bitmap.Pixels, Opaque({ C2 }));
    EXPECT_EQ(bitmap.TransparentColor, Opaque(C0));
}

// Damaged copies of every good picture: each gives a clipped picture or one
// of the two messages, never anything else (run it with the sanitizers).
TEST(DecodeBitmap, DamagedFilesGivePictureOrError)
{
    // The fixed seed makes each run damage the files in the same way, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    int pictures = 0;
    int errors = 0;
    for (const auto& seed : DecodeCases()) {
        for (int round = 0; round < 300; ++round) {
            auto bytes = seed.Bytes;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // Damage stays within the first 80 bytes, where the headers and the start of the
                // palette or pixels are, as that is where a changed byte affects the decoding
                // most.
                const std::size_t at = random() % std::min<std::size_t>(bytes.size(), 80);
                // A third of the changes are forced to 0xFF, which gives very large or negative
                // sizes, counts and offsets more often than chance would.
                bytes[at] = random() % 3 == 0 ? 0xFF : static_cast<std::uint8_t>(random());
            }
            // About one copy in four is also cut to a random length, possibly to nothing; an empty
            // file then counts as a picture of 0 by 0.
            if (random() % 4 == 0)
                bytes.resize(random() % (bytes.size() + 1));
            try {
                const TBitmap bitmap = DecodeBitmap(bytes, ClipWidth, ClipHeight);
                ASSERT_LE(bitmap.Width, ClipWidth);
                ASSERT_LE(bitmap.Height, ClipHeight);
                ASSERT_EQ(bitmap.Pixels.size(), static_cast<std::size_t>(bitmap.Width) * bitmap.Height);
                for (std::uint32_t pixel : bitmap.Pixels)
                    ASSERT_EQ(pixel >> 24, 0xFFu);
                ++pictures;
            } catch (const TEditorError& error) {
                const std::string message = error.what();
                // Errors of other types are not caught, so they end the test as failures.
                ASSERT_TRUE(message == "Stream read error" || message == "Bitmap image is not valid") << message;
                ++errors;
            }
        }
    }
    // Both outcomes must have occurred, or the loop would have tried only one side of the decoder.
    EXPECT_GT(pictures, 0);
    EXPECT_GT(errors, 0);
}

} // namespace
