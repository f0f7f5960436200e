// Decodes arbitrary bytes as a portrait strip. Besides not crashing, the
// decoder must keep to its clip, fill every pixel opaque, fail only with one
// of its two messages, and give the same top-left pixels and transparent
// colour whatever the clip, since clipping only drops pixels.

#include "bitmap/TBitmap.h"
#include "error/TEditorError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr int StripWidth = 272;
constexpr int StripHeight = 16;
constexpr std::uint32_t Opaque = 0xFF000000;

// Either the bitmap or the error message; nothing else may come out.
struct TOutcome {
    std::optional<TBitmap> Bitmap;
    std::string Error;
};

TOutcome Decode(std::span<const std::uint8_t> data, int clipWidth, int clipHeight)
{
    try {
        TBitmap bitmap = DecodeBitmap(data, clipWidth, clipHeight);
        if (bitmap.Width < 0 || bitmap.Width > clipWidth || bitmap.Height < 0 || bitmap.Height > clipHeight
            || bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height))
            __builtin_trap();
        for (std::uint32_t pixel : bitmap.Pixels)
            if ((pixel & Opaque) != Opaque)
                __builtin_trap();
        if (!bitmap.Empty() && (bitmap.TransparentColor & Opaque) != Opaque)
            __builtin_trap();
        return { std::move(bitmap), {} };
    } catch (const TEditorError& error) {
        if (error.Kind() != TErrorKind::PortraitShort && error.Kind() != TErrorKind::PortraitInvalid)
            __builtin_trap();
        return { std::nullopt, error.Message() };
    } catch (...) {
        __builtin_trap();
    }
}

// A smaller clip taken from a hash of the input, so that it varies without
// taking bytes away from the bitmap itself.
void SmallClip(std::span<const std::uint8_t> data, int& width, int& height)
{
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t byte : data)
        hash = (hash ^ byte) * 16777619u;
    width = static_cast<int>(hash % (StripWidth + 1));
    height = static_cast<int>((hash >> 16) % (StripHeight + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const TOutcome strip = Decode(bytes, StripWidth, StripHeight);

    int clipWidth = 0;
    int clipHeight = 0;
    SmallClip(bytes, clipWidth, clipHeight);
    const TOutcome clipped = Decode(bytes, clipWidth, clipHeight);

    if (strip.Bitmap.has_value() != clipped.Bitmap.has_value() || strip.Error != clipped.Error)
        __builtin_trap();
    if (!strip.Bitmap)
        return 0;

    const TBitmap& big = *strip.Bitmap;
    const TBitmap& small = *clipped.Bitmap;
    if (small.Width != std::min(big.Width, clipWidth) || small.Height != std::min(big.Height, clipHeight))
        __builtin_trap();
    // An empty bitmap draws nothing, so its colour does not matter.
    if (!small.Empty() && small.TransparentColor != big.TransparentColor)
        __builtin_trap();
    for (int y = 0; y < small.Height; ++y)
        for (int x = 0; x < small.Width; ++x)
            if (small.Pixels[static_cast<std::size_t>(y * small.Width + x)]
                != big.Pixels[static_cast<std::size_t>(y * big.Width + x)])
                __builtin_trap();
    return 0;
}
