/*
 * Computes repeatable test bytes from index and salt alone.
 */
#include "tests/support/RomImage.h"

TBytes PatternImage(std::size_t size, unsigned salt)
{
    TBytes bytes(size);
    // With salt 0, byte 0 is 1, byte 1 is 8, and byte 253 is 1771 + 1 + 1 = 1773, cut to 237.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 253 + salt * 31 + 1) & 0xFF);
    return bytes;
}
