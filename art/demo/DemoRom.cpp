// Writes a stand-in ROM image for trying the editor out. It holds no game
// code or data: 32 KiB of the filler byte 0xFF, except for a cartridge
// header (below) and the five 20-byte team records at 0x3DB7, 0x3DCB,
// 0x3DDF, 0x3DF3 and 0x3E07 (back to back), whose stats below are made up.

#include "stats/TeamTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t ImageSize = 32 * 1024;
// Unused ROM space reads as 0xFF, as on an erased chip.
constexpr std::uint8_t Filler = 0xFF;

// One record per team, in team order: five members, each HP, Power, Speed,
// Defence. No two teams share a value in the same field, so switching teams
// changes every field.
constexpr std::array<TTeamStatRecord, TeamCount> DemoRecords = {{
    {120, 152, 110,  90,    98, 124, 143,  82,   164, 131,  72, 138,    88, 104, 171,  61,   142, 183, 101, 112}, // Nekketsu
    { 92,  81, 162,  70,   111,  99, 133,  93,    79,  68, 192,  57,   129, 113,  97, 121,   103,  87, 154,  78}, // Hanazono
    {108,  96, 118, 151,   101,  89, 112, 163,   133, 119,  88, 172,    94,  77, 139, 134,   117, 106,  95, 181}, // Reihou
    {151, 171,  83, 102,   136, 194,  58,  91,   172, 148,  69, 117,   113, 162,  92,  84,   199, 141,  49, 128}, // Rengou
    {140, 133, 129, 127,   123, 139, 121, 108,   158, 109, 107, 149,   102, 157, 148,  89,   184, 166,  91, 143}, // Oklahoma
}};

// The cartridge header at 0x100..0x14F, so that tools reading it see a
// plausible image: an entry point that jumps past the header, a readable
// title, a plain 32 KiB cartridge without RAM, and both checksums holding.
// The boot logo at 0x104..0x133 is Nintendo's and is left out: the image
// is not meant to start on a console.
constexpr std::size_t EntryOffset = 0x100;
constexpr std::array<std::uint8_t, 4> EntryCode = {0x00, 0xC3, 0x50, 0x01}; // nop; jp 0x0150
constexpr std::size_t LogoOffset = 0x104;
constexpr std::size_t LogoEnd = 0x134;
constexpr std::size_t TitleOffset = 0x134;
constexpr std::size_t TitleEnd = 0x144;
constexpr char Title[] = "TARNWICK DEMO";
// Licensee, colour and super flags, type (ROM only), ROM size (32 KiB), RAM
// size (none), destination (outside Japan), old licensee, version.
constexpr std::size_t DetailsOffset = 0x144;
constexpr std::array<std::uint8_t, 9> Details = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
constexpr std::size_t HeaderChecksumOffset = 0x14D;
constexpr std::size_t GlobalChecksumOffset = 0x14E;
constexpr std::size_t HeaderEnd = 0x150;

std::vector<std::uint8_t>::iterator At(std::vector<std::uint8_t>& image, std::size_t offset)
{
    return image.begin() + static_cast<std::ptrdiff_t>(offset);
}

void WriteCartridgeHeader(std::vector<std::uint8_t>& image)
{
    std::copy(EntryCode.begin(), EntryCode.end(), At(image, EntryOffset));
    std::fill(At(image, LogoOffset), At(image, LogoEnd), std::uint8_t {0});
    std::fill(At(image, TitleOffset), At(image, TitleEnd), std::uint8_t {0});
    std::copy(std::begin(Title), std::end(Title) - 1, At(image, TitleOffset));
    std::copy(Details.begin(), Details.end(), At(image, DetailsOffset));

    std::uint8_t headerChecksum = 0;
    for (std::size_t i = TitleOffset; i < HeaderChecksumOffset; ++i)
        headerChecksum = static_cast<std::uint8_t>(headerChecksum - image[i] - 1);
    image[HeaderChecksumOffset] = headerChecksum;
}

// Last, over the finished image: the big-endian sum of every byte but its own two.
void WriteGlobalChecksum(std::vector<std::uint8_t>& image)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        if (i != GlobalChecksumOffset && i != GlobalChecksumOffset + 1)
            sum = static_cast<std::uint16_t>(sum + image[i]);
    image[GlobalChecksumOffset] = static_cast<std::uint8_t>(sum >> 8);
    image[GlobalChecksumOffset + 1] = static_cast<std::uint8_t>(sum & 0xFF);
}

void WriteDemoRom(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> image(ImageSize, Filler);
    WriteCartridgeHeader(image);
    for (int team = 0; team < TeamCount; ++team) {
        const auto offset = static_cast<std::size_t>(TeamOffset(team));
        if (offset + RecordSize > image.size())
            throw std::logic_error("team record lies past the end of the image");
        if (offset < HeaderEnd)
            throw std::logic_error("team record lies in the cartridge header");
        const TTeamStatRecord& record = DemoRecords[static_cast<std::size_t>(team)];
        std::copy(record.begin(), record.end(), At(image, offset));
    }
    WriteGlobalChecksum(image);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: tarnwick-demo-rom <output file>\n";
        return 2;
    }
    try {
        WriteDemoRom(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-demo-rom: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
