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

// Writes BMP files byte by byte, so that tests can lay out every header
// variant and every kind of damage.
enum class THeaderKind { Core, Os2, Info, V5 };

struct TBmpBuilder {
    THeaderKind Header = THeaderKind::Info;
    std::int32_t Width = 1;
    std::int32_t Height = 1; // negative: top-down
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = 0;
    std::uint32_t ColorsUsed = 0;
    std::vector<std::uint32_t> Palette; // 0xRRGGBB
    std::vector<std::uint32_t> Masks;   // after a 40-byte header, or inside a V5 one
    std::vector<std::uint8_t> Pixels;   // as stored
    std::optional<std::uint32_t> PixelOffset; // default: right after the colour table

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out { 'B', 'M' };
        Put32(out, 0); // file size, patched below
        Put32(out, 0);
        Put32(out, 0); // pixel offset, patched below
        switch (Header) {
        case THeaderKind::Core:
            Put32(out, 12);
            Put16(out, static_cast<std::uint16_t>(Width));
            Put16(out, static_cast<std::uint16_t>(Height));
            Put16(out, Planes);
            Put16(out, BitCount);
            break;
        case THeaderKind::Os2:
        case THeaderKind::Info:
        case THeaderKind::V5: {
            const std::uint32_t size = Header == THeaderKind::Os2 ? 64 : Header == THeaderKind::Info ? 40 : 124;
            const std::size_t start = out.size();
            Put32(out, size);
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
            if (Header == THeaderKind::V5)
                for (std::size_t i = 0; i < 4; ++i)
                    Put32(out, i < Masks.size() ? Masks[i] : 0);
            out.resize(start + size, 0);
            if (Header == THeaderKind::Info)
                for (std::uint32_t mask : Masks)
                    Put32(out, mask);
            break;
        }
        }
        for (std::uint32_t colour : Palette) {
            out.push_back(static_cast<std::uint8_t>(colour));
            out.push_back(static_cast<std::uint8_t>(colour >> 8));
            out.push_back(static_cast<std::uint8_t>(colour >> 16));
            if (Header != THeaderKind::Core)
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

// A folder of its own for each test, removed with everything in it.
class TTempDir {
public:
    TTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bitmap-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        Path = pattern;
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    ~TTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }

    std::filesystem::path Path;
};

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline std::size_t OpenDescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
