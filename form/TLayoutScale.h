#pragma once

#include <cstdint>

// The factor from the window table's pixels to the screen's, rounded per
// coordinate to the nearest pixel, halves away from zero (as MulDiv does).
struct TLayoutScale {
    int Numerator = 1;
    int Denominator = 1;

    constexpr int operator()(int pixels) const
    {
        const std::int64_t product = std::int64_t{pixels} * Numerator;
        const std::int64_t half = Denominator / 2;
        return static_cast<int>(product >= 0 ? (product + half) / Denominator : (product - half) / Denominator);
    }
};
