#pragma once

#include "cli/WholeFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

enum class TPatchFormat { Ips, Bps };

// A patch that cannot be made or applied; WrongImage when a BPS patch was made
// from another image than the one it is applied to.
class TPatchError : public std::runtime_error {
public:
    explicit TPatchError(const std::string& message, bool wrongImage = false)
        : std::runtime_error(message), WrongImage(wrongImage)
    {
    }
    bool WrongImage;
};

// IPS: "PATCH", records of a 24-bit offset, a 16-bit length and the bytes
// (length 0: a 16-bit run length and one byte to repeat), "EOF", and the
// common extension of a 24-bit size to truncate to. All big-endian. Runs of
// one byte become run records; no record starts at 454F46, which reads "EOF".
TBytes MakeIpsPatch(const TBytes& original, const TBytes& edited);

// BPS: "BPS1", the source, target and metadata sizes as variable-length
// numbers, the actions that build the target from its first byte on, then the
// CRC-32s of source, target and the patch itself, little-endian. What moved
// or repeats is copied, from the source or from the target made so far.
TBytes MakeBpsPatch(const TBytes& original, const TBytes& edited);

std::uint32_t Crc32(const TBytes& bytes);

// The patch's format from its first bytes. Throws TPatchError.
TPatchFormat PatchFormatOf(const TBytes& patch);

// The patched image. Throws TPatchError for a damaged patch, for one whose
// result would pass `bound` (refused before the result is made), and for a
// BPS patch whose source is not `image`.
TBytes ApplyPatch(const TBytes& image, const TBytes& patch, const TReadBound& bound = ImageBound);
