// Applies any bytes as an IPS or BPS patch to a small image, then checks that
// patches made between that image and any other bytes give those bytes back.
// The first byte sets the image's length.

#include "cli/Patch.h"

#include <cstddef>
#include <cstdint>

namespace {

// Small, so that a patch asking for a large result costs the fuzzer nothing.
constexpr TReadBound FuzzBound {1 << 16, "64 KiB", "an image or patch"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t imageSize = data[0] % 64;
    if (imageSize + 1 > size)
        return 0;
    const TBytes image(data + 1, data + 1 + imageSize);
    const TBytes rest(data + 1 + imageSize, data + size);

    try {
        ApplyPatch(image, rest, FuzzBound);
    } catch (const TPatchError&) {
    } catch (...) {
        __builtin_trap();
    }

    for (const auto make : {MakeIpsPatch, MakeBpsPatch}) {
        try {
            if (ApplyPatch(image, make(image, rest)) != rest)
                __builtin_trap();
        } catch (...) {
            __builtin_trap();
        }
    }
    return 0;
}
