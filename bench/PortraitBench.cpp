/*
 * Times how long LoadBitmapFile takes on a real strip and on two 4 GiB sparse files, beside simply
 * reading such a file. TimePortraits writes the sparse files, runs the four measurements in turn
 * and removes the files again. The pixel data of a sparse file is a hole, so a decoder meets
 * billions of zero bytes that draw nothing.
 */
#include "bench/PortraitBench.h"

#include "bitmap/BmpFormat.h"
#include "bitmap/TBitmap.h"

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int StripWidth = 272;
constexpr int StripHeight = 16;
constexpr std::uint64_t SparseSize = 4ULL * 1024 * 1024 * 1024;
// The largest height the signed header field can hold. At two bytes per end-of-line code, that
// many rows take 4,294,967,294 bytes, about the whole file.
constexpr std::int32_t MostRows = 2147483647;
constexpr std::size_t ReadBlock = 4 * 1024 * 1024;

// BMP numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// An 8-bit RLE header and palette, then a hole to 4 GiB: the stream reads
// as end-of-line codes, one per row.
std::string MakeSparseRle(const std::string& path, std::int32_t height)
{
    using namespace BmpFormat;
    constexpr std::uint32_t paletteBytes = 256 * 4;
    std::vector<std::uint8_t> out {'B', 'M'};
    Put32(out, 0);
    Put32(out, 0);
    // The offset of the pixel data: directly after both headers and the palette, where the hole
    // begins.
    Put32(out, static_cast<std::uint32_t>(FileHeaderSize + InfoHeaderSize + paletteBytes));
    Put32(out, InfoHeaderSize);
    Put32(out, StripWidth);
    // A negative height marks a top-down picture in BMP; the cast keeps its two's complement bits.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, BiRle8);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    Put32(out, 0);
    // A grey palette: entry 2 becomes the bytes 02 02 02 00.
    for (std::uint32_t i = 0; i < 256; ++i)
        Put32(out, i * 0x010101);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closed before the check, so that an error while flushing the buffer is noticed too.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::filesystem::resize_file(path, SparseSize);
    return path;
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double ReadThrough(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    std::vector<char> block(ReadBlock);
    // The data is thrown away; the loop is there to pull the file through in 4 MiB blocks.
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return MsSince(start);
}

double Decode(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    const TBitmap bitmap = LoadBitmapFile(path, StripWidth, StripHeight);
    const double ms = MsSince(start);
    // Checked after the time is taken. A file that gave no picture must not count as a quick
    // decode.
    if (bitmap.Empty())
        throw std::runtime_error("no picture decoded from " + path);
    return ms;
}

} // namespace

std::vector<TPortraitTimes> TimePortraits(const std::string& folder, const std::string& sampleStrip, int runs)
{
    const std::string bottomUp = MakeSparseRle(folder + "/rle-bottom-up.bmp", MostRows);
    const std::string topDown = MakeSparseRle(folder + "/rle-top-down.bmp", -MostRows);
    // Order and names matter to AddPortraitRows, which takes the last case as its yardstick and
    // judges those starting with "sparse".
    std::vector<TPortraitTimes> times = {{"sample strip, " + std::filesystem::path(sampleStrip).filename().string(), {}},
        {"sparse RLE, bottom-up", {}}, {"sparse RLE, top-down", {}}, {"reading the 4 GiB file through", {}}};
    // The first pass warms the page cache and is not counted.
    for (int run = -1; run < runs; ++run) {
        const double sample = Decode(sampleStrip);
        const double up = Decode(bottomUp);
        const double down = Decode(topDown);
        // Reading one file is enough, as both sparse files have the same size.
        const double read = ReadThrough(bottomUp);
        if (run < 0)
            continue;
        times[0].Ms.push_back(sample);
        times[1].Ms.push_back(up);
        times[2].Ms.push_back(down);
        times[3].Ms.push_back(read);
    }
    std::filesystem::remove(bottomUp);
    std::filesystem::remove(topDown);
    return times;
}
