#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The Game Boy cartridge header: the title at 0x134, the header checksum at
// 0x14D over 0x134..0x14C, and the global checksum at 0x14E..0x14F, the
// big-endian 16-bit sum of every byte of the image but those two.
inline constexpr std::size_t TitleOffset = 0x134;
inline constexpr std::size_t TitleEnd = 0x144;
inline constexpr std::size_t HeaderChecksumOffset = 0x14D;
inline constexpr std::size_t GlobalChecksumOffset = 0x14E;
inline constexpr std::size_t HeaderEnd = 0x150;

struct TCartridgeHeader {
    std::string Title;
    std::uint8_t StoredHeaderChecksum;
    std::uint8_t HeaderChecksum;
    std::uint16_t StoredGlobalChecksum;
    std::uint16_t GlobalChecksum;
};

// Empty when the image is too short to hold a header.
std::optional<TCartridgeHeader> ReadCartridgeHeader(const std::vector<std::uint8_t>& image);

// The two global checksum bytes, big-endian, as they should be stored.
std::vector<std::uint8_t> GlobalChecksumBytes(const std::vector<std::uint8_t>& image);
