// Patches: outputs held to the bound inputs have, and patches as small as the
// formats allow that still give the exact target, both through the real
// program and through readers of the two formats written here from their
// descriptions alone.

#include "cli/Patch.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/PatchShapes.h"
#include "tests/support/CaseName.h"

#include <array>
#include <iostream>
#include <optional>

namespace {

// --- the formats, read as their descriptions say -------------------------------

// CRC-32 as zip has it: reflected, polynomial EDB88320, all ones in and out.
std::uint32_t ReferenceCrc32(const TBytes& bytes, std::size_t size)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
std::uint32_t ReferenceCrc32(const TBytes& bytes)
{
    return ReferenceCrc32(bytes, bytes.size());
}

std::uint32_t BigEndian(const TBytes& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

std::uint32_t LittleEndian32(const TBytes& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// IPS: "PATCH"; records of a 3-byte offset and a 2-byte size, then that many
// bytes, or for size 0 a 2-byte count and the byte to write that often;
// "EOF", read where an offset would be; then perhaps a 3-byte size to cut the
// file to. Big-endian. A file grows, with zeros, to hold what is written.
std::optional<TBytes> ReadIps(TBytes file, const TBytes& patch)
{
    if (patch.size() < 8 || std::string(patch.begin(), patch.begin() + 5) != "PATCH")
        return std::nullopt;
    std::size_t at = 5;
    const auto has = [&](std::size_t count) { return patch.size() - at >= count; };
    for (;;) {
        if (!has(3))
            return std::nullopt;
        const std::size_t offset = BigEndian(patch, at, 3);
        at += 3;
        if (offset == 0x454F46)
            break;
        if (!has(2))
            return std::nullopt;
        const std::size_t size = BigEndian(patch, at, 2);
        at += 2;
        if (size > 0) {
            if (!has(size))
                return std::nullopt;
            file.resize(std::max(file.size(), offset + size));
            std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(at), size, file.begin() + static_cast<std::ptrdiff_t>(offset));
            at += size;
        } else {
            if (!has(3))
                return std::nullopt;
            const std::size_t count = BigEndian(patch, at, 2);
            file.resize(std::max(file.size(), offset + count));
            std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, patch[at + 2]);
            at += 3;
        }
    }
    if (has(3) && patch.size() - at == 3)
        file.resize(BigEndian(patch, at, 3));
    else if (at != patch.size())
        return std::nullopt;
    return file;
}

// BPS: "BPS1"; numbers of 7 bits a byte, low first, the last byte's top bit
// set, and each byte after the first worth one more than its bits say
// (value += (byte & 0x7F) << shift, and then += 1 << (shift + 7) while the
// number goes on); the source's size, the target's, the metadata's and the
// metadata; then until 12 bytes before the end, actions (length - 1) << 2 |
// kind: 0 the source's bytes at the target's place, 1 bytes from the patch,
// 2 the source's bytes from an offset, 3 the target's own bytes from an
// offset, byte by byte, so that it may read what it writes. An offset is a
// number |step| << 1 | (step < 0), taken from where the previous copy of the
// same kind ended. Last, the CRC-32s of source, target and the patch before
// it, little-endian.
std::optional<TBytes> ReadBps(const TBytes& source, const TBytes& patch)
{
    if (patch.size() < 4 + 3 + 12 || std::string(patch.begin(), patch.begin() + 4) != "BPS1")
        return std::nullopt;
    const std::size_t end = patch.size() - 12;
    if (ReferenceCrc32(patch, patch.size() - 4) != LittleEndian32(patch, end + 8))
        return std::nullopt;
    std::size_t at = 4;
    const auto number = [&]() -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        for (unsigned shift = 0; at < end && shift < 56; shift += 7) {
            const std::uint8_t byte = patch[at++];
            value += std::uint64_t {byte & 0x7Fu} << shift;
            if (byte & 0x80)
                return value;
            value += std::uint64_t {1} << (shift + 7);
        }
        return std::nullopt;
    };
    const auto sourceSize = number();
    const auto targetSize = number();
    const auto metadataSize = number();
    if (!sourceSize || !targetSize || !metadataSize || *metadataSize > end - at || *sourceSize != source.size() || *targetSize > 64 << 20
        || ReferenceCrc32(source) != LittleEndian32(patch, end))
        return std::nullopt;
    at += *metadataSize;
    TBytes target;
    std::int64_t sourceFrom = 0;
    std::int64_t targetFrom = 0;
    const auto step = [&](std::int64_t& from) {
        const auto offset = number();
        if (offset)
            from += (*offset & 1 ? -1 : 1) * static_cast<std::int64_t>(*offset >> 1);
        return offset.has_value();
    };
    while (at < end) {
        const auto action = number();
        if (!action)
            return std::nullopt;
        const std::size_t length = (*action >> 2) + 1;
        if (length > *targetSize - target.size())
            return std::nullopt;
        switch (*action & 3) {
        case 0:
            if (target.size() + length > source.size())
                return std::nullopt;
            target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(target.size()),
                source.begin() + static_cast<std::ptrdiff_t>(target.size() + length));
            break;
        case 1:
            if (length > end - at)
                return std::nullopt;
            target.insert(target.end(), patch.begin() + static_cast<std::ptrdiff_t>(at), patch.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            break;
        case 2:
            if (!step(sourceFrom) || sourceFrom < 0 || static_cast<std::size_t>(sourceFrom) + length > source.size())
                return std::nullopt;
            target.insert(target.end(), source.begin() + sourceFrom, source.begin() + sourceFrom + static_cast<std::ptrdiff_t>(length));
            sourceFrom += static_cast<std::int64_t>(length);
            break;
        case 3:
            if (!step(targetFrom) || targetFrom < 0 || static_cast<std::size_t>(targetFrom) >= target.size())
                return std::nullopt;
            for (std::size_t i = 0; i < length; ++i)
                target.push_back(target[static_cast<std::size_t>(targetFrom++)]);
            break;
        }
    }
    if (target.size() != *targetSize || ReferenceCrc32(target) != LittleEndian32(patch, end + 4))
        return std::nullopt;
    return target;
}

std::optional<TBytes> ReadPatch(const TBytes& image, const TBytes& patch)
{
    return patch.size() >= 4 && patch[0] == 'B' ? ReadBps(image, patch) : ReadIps(image, patch);
}

// --- patches made by hand ----------------------------------------------------

void AppendNumber(TBytes& out, std::uint64_t value)
{
    for (;; --value) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
    }
}

void AppendLittleEndian32(TBytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A BPS whose target is `size` zeros: one zero carried, then a copy of it
// from one byte back for the rest.
TBytes ZerosBps(const TBytes& source, std::uint64_t size, std::uint32_t targetCrc)
{
    TBytes patch = Bytes("BPS1");
    AppendNumber(patch, source.size());
    AppendNumber(patch, size);
    AppendNumber(patch, 0);
    AppendNumber(patch, 0 << 2 | 1);
    patch.push_back(0);
    AppendNumber(patch, (size - 2) << 2 | 3);
    AppendNumber(patch, 0);
    AppendLittleEndian32(patch, ReferenceCrc32(source));
    AppendLittleEndian32(patch, targetCrc);
    AppendLittleEndian32(patch, ReferenceCrc32(patch));
    return patch;
}

TBytes Ips(const TBytes& records, const TBytes& after = {})
{
    TBytes patch = Bytes("PATCH");
    patch.insert(patch.end(), records.begin(), records.end());
    for (const char c : std::string("EOF"))
        patch.push_back(static_cast<std::uint8_t>(c));
    patch.insert(patch.end(), after.begin(), after.end());
    return patch;
}

const std::vector<TPatchShape>& Shapes()
{
    static const std::vector<TPatchShape> shapes = PatchShapes();
    return shapes;
}

} // namespace

// --- the bound ----------------------------------------------------------------

class TPatchCliTest : public TCliTest {};

// A 33-byte BPS for a target of 1 GiB of zeros (whose CRC-32 is 5B64C2B0),
// and one a byte past the bound, are refused before the target is made: at
// a memory limit far below the target, nothing is written, in place or not.
TEST_F(TPatchCliTest, ResultPastTheBoundIsRefusedBeforeItIsMade)
{
    const TBytes image(32 * 1024, 0x5A);
    struct TCase {
        const char* Name;
        TBytes Patch;
        std::string Size;
    };
    const TCase cases[] = {
        {"1 GiB", ZerosBps(image, std::uint64_t {1} << 30, 0x5B64C2B0u), "1073741824"},
        {"a byte past", ZerosBps(image, (64 << 20) + 1, 0), "67108865"},
    };
    ASSERT_EQ(cases[0].Patch.size(), 33u);
    ASSERT_EQ(ReadBps(image, ZerosBps(image, 1000, ReferenceCrc32(TBytes(1000)))), TBytes(1000));
    TRunLimits limits;
#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
    limits.AddressSpace = 256 << 20; // the sanitizer alone reserves far more
#endif
    Write("image.gb", image);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Write("bomb.bps", c.Patch);
        const std::string message = "tarnwick-stats: bomb.bps: a result of " + c.Size
            + " bytes, more than the 64 MiB an image or patch may have; nothing written\n";
        for (const auto& arguments : {std::vector<std::string> {"apply", "image.gb", "bomb.bps", "-o", "out.gb"},
                 std::vector<std::string> {"apply", "image.gb", "bomb.bps"}}) {
            SCOPED_TRACE(arguments.size());
            const TRun run = Run(arguments, limits);
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err, message);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(Listing(), (std::vector<std::string> {"bomb.bps", "image.gb"}));
            EXPECT_EQ(Read("image.gb"), image);
        }
    }
}

// The same bound for IPS, whose 24-bit offsets reach only 16 MiB, and at
// its edge for BPS: shown on a bound of 1 KiB.
struct TBoundCase {
    const char* Name;
    TBytes Patch;
    const char* Refusal; // nullptr: applies, to a result of 1024 bytes
};

const TBoundCase BoundCases[] = {
    {"ips record to the bound", Ips({0, 0x03, 0xE8, 0, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
        nullptr},
    {"ips record past it", Ips({0, 0x03, 0xE8, 0, 25, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}),
        "a record that makes the result 1025 bytes, more than the 1 KiB an image or patch may have"},
    {"ips run to the bound", Ips({0, 0x03, 0xE8, 0, 0, 0, 24, 7}), nullptr},
    {"ips run past it", Ips({0, 0x03, 0xE8, 0, 0, 0xFF, 0xFF, 7}),
        "a run that makes the result 66535 bytes, more than the 1 KiB an image or patch may have"},
    {"ips run far past it", Ips({0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 7}),
        "a run that makes the result 16842750 bytes, more than the 1 KiB an image or patch may have"},
    {"ips cut to the bound", Ips({0, 0x03, 0xE8, 0, 0, 0, 24, 7}, {0, 0x04, 0x00}), nullptr},
    {"ips cut past it", Ips({}, {0, 0x04, 0x01}),
        "a size to truncate to of 1025 bytes, more than the 1 KiB an image or patch may have"},
    {"bps to the bound", ZerosBps(TBytes(1000, 0x5A), 1024, ReferenceCrc32(TBytes(1024))), nullptr},
    {"bps past it", ZerosBps(TBytes(1000, 0x5A), 1025, ReferenceCrc32(TBytes(1025))),
        "a result of 1025 bytes, more than the 1 KiB an image or patch may have"},
};

class PatchBoundTest : public testing::TestWithParam<TBoundCase> {};

TEST_P(PatchBoundTest, HoldsTheResultToIt)
{
    const auto& c = GetParam();
    const TBytes image(1000, 0x5A);
    constexpr TReadBound KiB {1024, "1 KiB", "an image or patch"};
    if (!c.Refusal) {
        EXPECT_EQ(ApplyPatch(image, c.Patch, KiB).size(), 1024u);
        const auto read = ReadPatch(image, c.Patch);
        ASSERT_TRUE(read) << "not a patch by the format's reading";
        EXPECT_EQ(read->size(), 1024u);
        return;
    }
    try {
        ApplyPatch(image, c.Patch, KiB);
        ADD_FAILURE() << "applied";
    } catch (const TPatchError& error) {
        EXPECT_STREQ(error.what(), c.Refusal);
        EXPECT_FALSE(error.WrongImage);
    }
}

INSTANTIATE_TEST_SUITE_P(Patch, PatchBoundTest, testing::ValuesIn(BoundCases), TCaseNamer {});

// --- sizes ---------------------------------------------------------------------

struct TShapeCase {
    const char* Name;
    std::size_t Shape;
    const char* Extension;
};

const TShapeCase ShapeCases[] = {
    {"zero tail ips", 0, ".ips"},
    {"zero tail bps", 0, ".bps"},
    {"moved block ips", 1, ".ips"},
    {"moved block bps", 1, ".bps"},
    {"scattered edits ips", 2, ".ips"},
    {"scattered edits bps", 2, ".bps"},
    {"hack of 1 MiB ips", 3, ".ips"},
    {"hack of 1 MiB bps", 3, ".bps"},
};

class PatchShapeTest : public TCliTest, public testing::WithParamInterface<TShapeCase> {};

// Within twice the careful size, the same every time, and the exact target
// both through the program and through the readers above.
TEST_P(PatchShapeTest, IsSmallAndGivesTheExactTarget)
{
    const auto& c = GetParam();
    const TPatchShape& shape = Shapes()[c.Shape];
    const bool ips = std::string(c.Extension) == ".ips";
    Write("original.gb", shape.Original);
    Write("edited.gb", shape.Edited);
    const std::string name = std::string("made") + c.Extension;
    const TRun made = Run({"patch", "original.gb", "edited.gb", "-o", name});
    ASSERT_EQ(made.Status, 0) << made.Err;
    const TBytes patch = Read(name);
    const std::size_t good = ips ? shape.GoodIps : shape.GoodBps;
    EXPECT_LE(patch.size(), 2 * good) << "a careful patch takes " << good << " bytes";
    std::cout << "[ size     ] " << c.Name << ": " << patch.size() << " bytes, careful " << good << '\n';

    EXPECT_TRUE(ReadPatch(shape.Original, patch) == shape.Edited) << "not the target by the format's reading";
    const TRun applied = Run({"apply", "original.gb", name, "-o", "result.gb"});
    ASSERT_EQ(applied.Status, 0) << applied.Err;
    EXPECT_TRUE(Read("result.gb") == shape.Edited) << "not the target through apply";

    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "again" + std::string(c.Extension)}).Status, 0);
    EXPECT_TRUE(Read("again" + std::string(c.Extension)) == patch) << "another patch the second time";
}

INSTANTIATE_TEST_SUITE_P(Patch, PatchShapeTest, testing::ValuesIn(ShapeCases), TCaseNamer {});

// IPS reads an offset of 454F46 as "EOF", the end of the records: no record
// may start there, whichever kind of record would.
constexpr std::size_t EndMark = 0x454F46;

struct TEndMarkCase {
    const char* Name;
    std::size_t OriginalSize, EditedSize;
    std::size_t From, To; // the bytes that change
    bool Run;             // to one value, else each to another
};

const TEndMarkCase EndMarkCases[] = {
    {"one byte there", EndMark + 0x100, EndMark + 0x100, EndMark, EndMark + 1, false},
    {"bytes from there", EndMark + 0x100, EndMark + 0x100, EndMark, EndMark + 40, false},
    {"a run from there", EndMark + 0x100, EndMark + 0x100, EndMark, EndMark + 40, true},
    {"a run ending there", EndMark + 0x100, EndMark + 0x100, EndMark - 40, EndMark + 1, true},
    {"a run of the longest length before it", EndMark + 0x100, EndMark + 0x100, EndMark - 0xFFFF, EndMark + 30, true},
    {"bytes of the longest length before it", EndMark + 0x100, EndMark + 0x100, EndMark - 0xFFFF, EndMark + 30, false},
    {"the last byte there", EndMark + 1, EndMark + 1, EndMark, EndMark + 1, false},
    {"grown with zeros to end there", EndMark - 10, EndMark + 1, 0, 0, false},
};

class PatchEndMarkTest : public testing::TestWithParam<TEndMarkCase> {};

TEST_P(PatchEndMarkTest, NoRecordStartsAtIt)
{
    const auto& c = GetParam();
    TShapeNoise noise(5);
    const TBytes original = noise.Bytes(c.OriginalSize);
    TBytes edited = original;
    edited.resize(c.EditedSize);
    for (std::size_t at = c.From; at < c.To; ++at)
        edited[at] = c.Run ? 0xC3 : noise.Other(original[at]);
    const TBytes patch = MakeIpsPatch(original, edited);
    EXPECT_TRUE(ReadIps(original, patch) == edited) << "not the target by the format's reading";
    EXPECT_TRUE(ApplyPatch(original, patch) == edited);
    EXPECT_LE(patch.size(), 8 + 3 * 8 + c.To - c.From);
}

INSTANTIATE_TEST_SUITE_P(Patch, PatchEndMarkTest, testing::ValuesIn(EndMarkCases), TCaseNamer {});
