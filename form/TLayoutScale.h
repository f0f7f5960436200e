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

// The window font's text height on the screen at hand and on the screen the
// window table is drawn for, as the toolkit measures them.
struct TTextHeights {
    int Here = 0;
    int Design = 0;
};

// The whole window scales with the font's text height: on the design screen
// not at all, elsewhere by the text height there against that of the same
// font on the design screen, so the table's pixels hold exactly there
// whatever font stands in; by the dpi alone when a height is unknown.
// `measure` gives the TTextHeights, and is called off the design screen only.
template <typename TMeasure>
TLayoutScale LayoutScaleFor(int dpi, int designDpi, const TMeasure& measure)
{
    if (dpi == designDpi)
        return {};
    const TTextHeights heights = measure();
    if (heights.Here <= 0 || heights.Design <= 0)
        return {dpi, designDpi};
    return {heights.Here, heights.Design};
}
