/*
 * Tests palette pictures drawn from text maps and the encoders that turn them into BMP, PNG and
 * ICO bytes. Rows of symbols and a legend become a TIndexedImage, directly or through MakeStrip,
 * and the checks look up its pixels through the palette. The encoder tests then compare the output
 * with the same image, byte by byte at fixed header offsets for BMP and ICO and through Qt's
 * reader for PNG. The helpers at the top turn little-endian fields and palette entries into plain
 * numbers. The strip tests run once for the built-in strip and once for each sample strip.
 */
#include "art/generator/IconArt.h"
#include "art/generator/ImageEncoders.h"
#include "art/generator/PortraitArt.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// The bytes are promoted to int before the shift, and the shift binds tighter than the or: 0x28,
// 0x04 gives 0x28 | 0x0400 = 0x0428. A read past the end throws from at(), so a file that is too
// short fails the test instead of reading stray memory.
std::uint32_t Le16(const TBytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// Le16 returns an unsigned value, so moving the upper half up by 16 stays well defined even when
// the top bit is set.
std::uint32_t Le32(const TBytes& bytes, std::size_t at)
{
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// Packs a colour as 0xRRGGBB to compare with the constants below. Alpha is dropped, so tests that
// care about transparency look at the palette entry or IsTransparent instead.
std::uint32_t Rgb(const TColour& colour)
{
    return static_cast<std::uint32_t>(colour.Red << 16 | colour.Green << 8 | colour.Blue);
}

// Compares by colour and not by palette index, so two images whose palettes are ordered
// differently can still be compared.
std::uint32_t ColourAt(const TIndexedImage& image, int x, int y)
{
    return Rgb(image.Palette()[image.At(x, y)]);
}

// ---- Text maps -------------------------------------------------------------

constexpr TLegendEntry TinyLegend[] = {
    {'.', {0, 0, 0, 0}},
    {'a', {0x10, 0x20, 0x30, 255}},
    {'b', {0x40, 0x50, 0x60, 255}},
};

// Index 0 is '.', the legend's first entry and the one with alpha 0, so it doubles as the
// transparent index. The palette is expected at its full PaletteSize although the legend has three
// entries.
TEST(TextMapTest, SymbolsBecomeTheirLegendPosition)
{
    constexpr std::string_view rows[] = {"ab.", ".ba"};
    const TIndexedImage image = TIndexedImage::FromMap(rows, TinyLegend);
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    const std::array<std::uint8_t, 6> expected = {1, 2, 0, 0, 2, 1};
    // The expected indices are laid out row by row, so (x, y) sits at y * 3 + x; (1, 1) is entry
    // 4, the 'b' of the second row.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.At(x, y), expected[static_cast<std::size_t>(y * 3 + x)]) << x << "," << y;
    EXPECT_EQ(image.Palette().size(), static_cast<std::size_t>(PaletteSize));
    EXPECT_TRUE(image.IsTransparent(2, 0));
    EXPECT_FALSE(image.IsTransparent(0, 0));
}

TEST(TextMapTest, MalformedMapsAreRejected)
{
    constexpr std::string_view ragged[] = {"ab", "a"};
    constexpr std::string_view unknownSymbol[] = {"az"};
    EXPECT_THROW(TIndexedImage::FromMap(ragged, TinyLegend), std::invalid_argument);
    EXPECT_THROW(TIndexedImage::FromMap(unknownSymbol, TinyLegend), std::invalid_argument);
}

// A full row is five runs of PortraitSize symbols with a single space between neighbours, four
// spaces in all. The bad rows are one symbol short, one face too long, and a single face.
TEST(TextMapTest, StripMapsMustHoldFiveFullPortraits)
{
    const std::string face(PortraitSize, '.');
    const std::string fullRow = face + ' ' + face + ' ' + face + ' ' + face + ' ' + face;
    const std::string shortFace = face + ' ' + face + ' ' + face + ' ' + face + ' ' + face.substr(1);
    const std::string sixFaces = fullRow + ' ' + face;
    for (const std::string& badRow : {shortFace, sixFaces, face}) {
        // One bad row among otherwise good ones must be enough to refuse the strip. The views
        // point into strings that live through the loop, so nothing dangles when MakeStrip reads
        // them.
        std::vector<std::string_view> rows(StripHeight, fullRow);
        rows[7] = badRow;
        EXPECT_THROW(MakeStrip(TStripArt{"bad.bmp", TinyLegend, rows}), std::invalid_argument) << badRow;
    }
    const std::vector<std::string_view> rows(StripHeight, fullRow);
    EXPECT_NO_THROW(MakeStrip(TStripArt{"good.bmp", TinyLegend, rows}));
}

// ---- Portrait strips -------------------------------------------------------

constexpr std::uint32_t Background = 0xF5F5F5;

// The pointers are kept as test parameters and followed when the tests run, long after this
// function returns, so the art they point at has to stay in place until then.
std::vector<const TStripArt*> AllStrips()
{
    std::vector<const TStripArt*> strips = {&BuiltinStripArt()};
    for (const TStripArt& strip : SampleStripArt())
        strips.push_back(&strip);
    return strips;
}

// The range is half-open: the column at left + PortraitSize already belongs to the gap after the
// portrait.
bool InPortrait(int x, int portrait)
{
    const int left = FirstPortraitLeft + PortraitPitch * portrait;
    return x >= left && x < left + PortraitSize;
}

class StripTest : public testing::TestWithParam<const TStripArt*> {};

TEST_P(StripTest, BackgroundIsBottomLeftAndFillsTheGaps)
{
    const TIndexedImage strip = MakeStrip(*GetParam());
    ASSERT_EQ(strip.Width(), StripWidth);
    ASSERT_EQ(strip.Height(), StripHeight);
    // The bottom-left pixel is checked by itself because the bitmap reader takes its transparent
    // colour from there; a stray mark on it would make the wrong colour see-through.
    EXPECT_EQ(ColourAt(strip, 0, StripHeight - 1), Background);
    for (int y = 0; y < StripHeight; ++y) {
        for (int x = 0; x < StripWidth; ++x) {
            bool inAny = false;
            for (int portrait = 0; portrait < PortraitCount; ++portrait)
                inAny = inAny || InPortrait(x, portrait);
            // A column outside the five portraits has to be background over the full height, which
            // also covers the margins at both ends of the strip.
            if (!inAny) {
                EXPECT_EQ(ColourAt(strip, x, y), Background) << x << "," << y;
            }
        }
    }
}

TEST_P(StripTest, EveryPortraitIsAnOutlinedFace)
{
    const TIndexedImage strip = MakeStrip(*GetParam());
    for (int portrait = 0; portrait < PortraitCount; ++portrait) {
        const int left = FirstPortraitLeft + PortraitPitch * portrait;
        int drawn = 0;
        int black = 0;
        for (int y = 0; y < PortraitSize; ++y) {
            for (int x = left; x < left + PortraitSize; ++x) {
                // The comparisons add 0 or 1 for a pixel, so both counters are pixel counts for
                // one portrait.
                drawn += ColourAt(strip, x, y) != Background;
                black += ColourAt(strip, x, y) == 0x000000;
            }
        }
        // These are lower bounds and not exact counts: over half of the square must differ from
        // the background, and black must amount to more than two full rows' worth, as an outline
        // needs. Messages count portraits from 1.
        EXPECT_GT(drawn, PortraitSize * PortraitSize / 2) << "portrait " << portrait + 1;
        EXPECT_GT(black, PortraitSize * 2) << "portrait " << portrait + 1;
    }
}

// GoogleTest accepts letters, digits and underscores in a parameter name, so "dir/my-strip.bmp"
// becomes "my_strip". Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which
// keeps the whole name. Two strips with the same base name would clash.
INSTANTIATE_TEST_SUITE_P(AllStrips, StripTest, testing::ValuesIn(AllStrips()), [](const auto& info) {
    std::string name(info.param->FileName);
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(BuiltinStripTest, UsesExactlyTheFourColours)
{
    const TIndexedImage strip = MakeStrip(BuiltinStripArt());
    std::set<std::uint32_t> used;
    for (int y = 0; y < StripHeight; ++y)
        for (int x = 0; x < StripWidth; ++x)
            used.insert(ColourAt(strip, x, y));
    // Comparing whole sets fails both on an extra colour and on one that is missing. The
    // background 0xF5F5F5 and the light 0xF8F8F8 are close to the eye but count as two colours.
    EXPECT_EQ(used, (std::set<std::uint32_t>{0xF5F5F5, 0x000000, 0xA8A8A8, 0xF8F8F8}));
}

// Takes each pair of strips once, since b starts after a, and compares portraits in the same
// position. One differing pixel is enough, and the loops stop at it.
TEST(SampleStripTest, EveryMemberDiffersFromTheSameColumnElsewhere)
{
    const std::vector<const TStripArt*> strips = AllStrips();
    std::vector<TIndexedImage> images;
    for (const TStripArt* strip : strips)
        images.push_back(MakeStrip(*strip));
    for (std::size_t a = 0; a < images.size(); ++a) {
        for (std::size_t b = a + 1; b < images.size(); ++b) {
            for (int portrait = 0; portrait < PortraitCount; ++portrait) {
                const int left = FirstPortraitLeft + PortraitPitch * portrait;
                bool differs = false;
                for (int y = 0; y < PortraitSize && !differs; ++y)
                    for (int x = left; x < left + PortraitSize && !differs; ++x)
                        differs = ColourAt(images[a], x, y) != ColourAt(images[b], x, y);
                EXPECT_TRUE(differs) << strips[a]->FileName << " and " << strips[b]->FileName << ", member "
                                     << portrait + 1;
            }
        }
    }
}

// ---- BMP -------------------------------------------------------------------

TEST(BmpTest, HeaderDescribesAn8BitBottomUpBitmap)
{
    const TIndexedImage strip = MakeStrip(BuiltinStripArt());
    const TBytes bmp = EncodeBmp(strip);
    // File header, info header and 256 palette entries of 4 bytes: 14 + 40 + 1024 = 1078. The size
    // check after it adds no row padding, so it holds only while StripWidth is a multiple of 4.
    constexpr std::uint32_t PixelOffset = 14 + 40 + 256 * 4;
    ASSERT_EQ(bmp.size(), PixelOffset + StripWidth * StripHeight);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 10), PixelOffset);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), static_cast<std::uint32_t>(StripWidth));
    EXPECT_EQ(Le32(bmp, 22), static_cast<std::uint32_t>(StripHeight)); // positive: bottom-up
    EXPECT_EQ(Le16(bmp, 26), 1u);
    EXPECT_EQ(Le16(bmp, 28), 8u);
    EXPECT_EQ(Le32(bmp, 30), 0u);
    // In an 8-bit bitmap a colour count of 0 means the full 256, so both values describe the same
    // palette.
    EXPECT_TRUE(Le32(bmp, 46) == 0 || Le32(bmp, 46) == 256);

    // The first pixel stored is the bottom-left one, and its palette entry
    // (blue, green, red, 0) is the background.
    const std::uint8_t bottomLeft = bmp[PixelOffset];
    EXPECT_EQ(bottomLeft, strip.At(0, StripHeight - 1));
    // The palette starts right after the two headers, at 14 + 40 = 54, with 4 bytes for each
    // index.
    const std::size_t entry = 54 + bottomLeft * 4u;
    EXPECT_EQ(std::make_tuple(bmp[entry], bmp[entry + 1], bmp[entry + 2], bmp[entry + 3]),
              std::make_tuple(0xF5, 0xF5, 0xF5, 0x00));
}

TEST(BmpTest, RowsAreStoredBottomUpAndPaddedToFourBytes)
{
    // Three pixels need one padding byte to fill four. The last map row is stored first: "aab"
    // gives 1 1 2 and padding 0. In the other two rows the third 0 is the '.' pixel and the fourth
    // is padding.
    constexpr std::string_view rows[] = {"ab.", "ba.", "aab"};
    const TBytes bmp = EncodeBmp(TIndexedImage::FromMap(rows, TinyLegend));
    const TBytes pixels(bmp.begin() + 1078, bmp.end());
    const TBytes expected = {1, 1, 2, 0, /**/ 2, 1, 0, 0, /**/ 1, 2, 0, 0};
    EXPECT_EQ(pixels, expected);
    // The image size field counts the padding too: 3 rows of 4 bytes are 12, not 9.
    EXPECT_EQ(Le32(bmp, 34), expected.size());
}

// ---- PNG -------------------------------------------------------------------

class PngTest : public testing::TestWithParam<int> {};

TEST_P(PngTest, ReadsBackAsThePalettePicture)
{
    const int size = GetParam();
    std::vector<std::string> text(static_cast<std::size_t>(size));
    // The pattern shifts from row to row, so a swapped or skewed row shows: row 0 starts ".ab",
    // row 1 "b.a", row 2 "ab.".
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            text[static_cast<std::size_t>(y)] += ".ab"[(x + 2 * y) % 3];
    // The views are taken once the strings are complete; appending afterwards could move their
    // characters and leave the views dangling.
    const std::vector<std::string_view> rows(text.begin(), text.end());
    const TIndexedImage image = TIndexedImage::FromMap(rows, TinyLegend);

    const TBytes png = EncodePng(image);
    const TBytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    QImage read;
    ASSERT_TRUE(read.loadFromData(png.data(), static_cast<int>(png.size()), "png"));
    ASSERT_EQ(read.width(), size);
    ASSERT_EQ(read.height(), size);
    EXPECT_EQ(read.format(), QImage::Format_Indexed8) << "a palette picture stays one";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const TColour& colour = image.Palette()[image.At(x, y)];
            // The comparison includes alpha, so the '.' pixels must come back as fully transparent
            // and not just as black.
            ASSERT_EQ(read.pixel(x, y), qRgba(colour.Red, colour.Green, colour.Blue, colour.Alpha)) << x << "," << y;
        }
}

// One pixel is the smallest picture and holds just the transparent symbol. At 300 the rows are
// longer than one byte can count, and there are 90000 pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, PngTest, testing::Values(1, 16, 300),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

// ---- Icon ------------------------------------------------------------------

TEST(IconTest, FourSquareSizesOnATransparentGround)
{
    const std::vector<TIndexedImage> icons = IconImages();
    ASSERT_EQ(icons.size(), 4u);
    const std::array<int, 4> sizes = {16, 24, 32, 48};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const TIndexedImage& icon = icons[i];
        const int size = sizes[i];
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        EXPECT_TRUE(icon.IsTransparent(0, 0));
        EXPECT_TRUE(icon.IsTransparent(size - 1, size - 1));
        // The centre must be drawn while two opposite corners are clear, which rules out both an
        // empty icon and a filled square.
        EXPECT_FALSE(icon.IsTransparent(size / 2, size / 2));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const TColour& colour = icon.Palette()[icon.At(x, y)];
                // Transparent entries may hold whatever colour they like, since it isn't shown.
                if (colour.Alpha != 0) {
                    EXPECT_TRUE(colour.Red == colour.Green && colour.Green == colour.Blue) << "not grey";
                }
            }
        }
    }
}

TEST(IconTest, IcoHoldsEachSizeWithItsMask)
{
    const std::vector<TIndexedImage> icons = IconImages();
    const TBytes ico = EncodeIco(icons);
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u);
    ASSERT_EQ(Le16(ico, 4), icons.size());
    // Images follow the 6-byte header and the 16-byte directory entries; with four icons the first
    // starts at 6 + 64 = 70. The sum then moves on by each image's length, so a gap or overlap
    // shows at the next entry.
    std::size_t expectedOffset = 6 + 16 * icons.size();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const TIndexedImage& icon = icons[i];
        const std::size_t entry = 6 + 16 * i;
        const auto size = static_cast<std::size_t>(icon.Width());
        EXPECT_EQ(ico[entry], size);
        EXPECT_EQ(ico[entry + 1], size);
        EXPECT_EQ(ico[entry + 2], 0); // 256 colours
        EXPECT_EQ(Le16(ico, entry + 6), 8u);
        const std::uint32_t bytes = Le32(ico, entry + 8);
        const std::uint32_t offset = Le32(ico, entry + 12);
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += bytes;

        EXPECT_EQ(Le32(ico, offset), 40u);
        EXPECT_EQ(Le32(ico, offset + 4), size);
        // An icon's bitmap header gives twice the real height, because it counts the colour rows
        // and the mask rows together.
        EXPECT_EQ(Le32(ico, offset + 8), 2 * size);
        EXPECT_EQ(Le16(ico, offset + 14), 8u);
        const std::size_t pixels = offset + 40 + 256 * 4;
        // Mask rows hold one bit for a pixel and are padded to 4 bytes: 16, 24 and 32 pixels take
        // 4 bytes, 48 take 8.
        const std::size_t maskStride = (size + 31) / 32 * 4;
        const std::size_t mask = pixels + size * size;
        // For the 16 px icon that is 40 + 1024 + 256 + 64 = 1384 bytes. Colour rows need no
        // padding, as the four sizes are multiples of 4.
        ASSERT_EQ(bytes, 40 + 256 * 4 + size * size + maskStride * size);
        for (std::size_t row = 0; row < size; ++row) {
            // Colour and mask rows are both stored bottom-up, so stored row 0 is the icon's last
            // row.
            const int y = static_cast<int>(size - 1 - row);
            for (std::size_t x = 0; x < size; ++x) {
                // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of the row's second
                // byte. A set bit means transparent.
                const bool masked = ico[mask + row * maskStride + x / 8] & (0x80 >> (x % 8));
                EXPECT_EQ(masked, icon.IsTransparent(static_cast<int>(x), y)) << size << "px " << x << "," << y;
                EXPECT_EQ(ico[pixels + row * size + x], icon.At(static_cast<int>(x), y));
            }
        }
    }
    // The last image must end exactly where the file does.
    EXPECT_EQ(expectedOffset, ico.size());
}

} // namespace
