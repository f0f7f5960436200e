#pragma once

#include "bitmap/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Random access to the bytes of a bitmap, so that the decoder reads only the
// headers and the rows it keeps, whether they lie in memory or in a file.
class TByteSource {
public:
    virtual ~TByteSource() = default;

    // Copies the bytes from offset on into buffer and returns how many there
    // were: fewer than asked only at the end of the data. Failures throw.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;

    // How many bytes from offset on are zeros that need not be read, as a
    // sparse file's holes are; 0 when nothing is known.
    virtual std::uint64_t KnownZerosAt(std::uint64_t offset);
};

class TMemoryByteSource : public TByteSource {
public:
    explicit TMemoryByteSource(std::span<const std::uint8_t> data) : Data(data) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;

private:
    std::span<const std::uint8_t> Data;
};

// DecodeBitmap over any source.
TBitmap DecodeBitmap(TByteSource& source, int clipWidth, int clipHeight);
