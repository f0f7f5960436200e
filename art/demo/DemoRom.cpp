// Writes a stand-in ROM image for trying the editor out. It holds no game
// code or data: 32 KiB of the filler byte 0xFF, except for the five 20-byte
// team records at 0x3DB7, 0x3DCB, 0x3DDF, 0x3DF3 and 0x3E07 (back to back),
// whose stats below are made up.

#include "TeamTable.h"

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

void WriteDemoRom(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> image(ImageSize, Filler);
    for (int team = 0; team < TeamCount; ++team) {
        const auto offset = static_cast<std::size_t>(TeamOffset(team));
        if (offset + RecordSize > image.size())
            throw std::logic_error("team record lies past the end of the image");
        const TTeamStatRecord& record = DemoRecords[static_cast<std::size_t>(team)];
        std::copy(record.begin(), record.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    }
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
