#include "TBitmap.h"

TBitmap DecodeBitmap(std::span<const std::uint8_t>, int, int)
{
    return {};
}
