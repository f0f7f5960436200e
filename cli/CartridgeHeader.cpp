/*
 * Extracts the title and both stored checksums from a cartridge image and computes the same
 * checksums from its bytes, so that callers can compare the pairs. ReadCartridgeHeader and
 * GlobalChecksumBytes share one summing helper, so what is reported and what gets written cannot
 * disagree.
 */
#include "cli/CartridgeHeader.h"

namespace {

// The sum wraps modulo 65536 by the final cast. Leaving out its own two bytes means that storing
// the result does not change it.
std::uint16_t SumOutsideGlobalChecksum(const std::vector<std::uint8_t>& image)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        if (i != GlobalChecksumOffset && i != GlobalChecksumOffset + 1)
            sum += image[i];
    return static_cast<std::uint16_t>(sum);
}

// Up to the first zero; the colour flag of later cartridges shares the last
// title byte and is left out, anything else unprintable shows as '?'.
std::string TitleText(const std::vector<std::uint8_t>& image)
{
    std::string title;
    for (std::size_t i = TitleOffset; i < TitleEnd && image[i] != 0; ++i) {
        const auto byte = image[i];
        if (i == TitleEnd - 1 && (byte == 0x80 || byte == 0xC0))
            break;
        title += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    }
    return title;
}

} // namespace

std::optional<TCartridgeHeader> ReadCartridgeHeader(const std::vector<std::uint8_t>& image)
{
    // This length check guards every fixed offset below, including those in TitleText.
    if (image.size() < HeaderEnd)
        return std::nullopt;
    // Wraps modulo 256: 25 zero bytes give 0 - 25, stored as 0xE7.
    std::uint8_t headerChecksum = 0;
    for (std::size_t i = TitleOffset; i < HeaderChecksumOffset; ++i)
        headerChecksum = static_cast<std::uint8_t>(headerChecksum - image[i] - 1);
    return TCartridgeHeader {
        TitleText(image),
        image[HeaderChecksumOffset],
        headerChecksum,
        static_cast<std::uint16_t>(image[GlobalChecksumOffset] << 8 | image[GlobalChecksumOffset + 1]),
        SumOutsideGlobalChecksum(image),
    };
}

std::vector<std::uint8_t> GlobalChecksumBytes(const std::vector<std::uint8_t>& image)
{
    const std::uint16_t sum = SumOutsideGlobalChecksum(image);
    // High byte first: a sum of 0x1234 gives 0x12, 0x34.
    return {static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum & 0xFF)};
}
