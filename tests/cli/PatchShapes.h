#pragma once

// Four pairs of images that patches are made between, the same on every run
// and machine, each with the size a careful patch of either format takes:
// the records or actions that the change calls for, counted by hand below.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct TPatchShape {
    const char* Name;
    std::vector<std::uint8_t> Original, Edited;
    std::size_t GoodIps, GoodBps;
};

// Bytes that look like code or compressed data: any value, no runs.
class TShapeNoise {
public:
    explicit TShapeNoise(std::uint64_t seed) : State(seed) {}

    std::uint64_t Next()
    {
        // splitmix64
        std::uint64_t z = State += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

    std::vector<std::uint8_t> Bytes(std::size_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(Next());
        return bytes;
    }

    // A value other than `byte`.
    std::uint8_t Other(std::uint8_t byte) { return static_cast<std::uint8_t>(byte + 1 + Below(255)); }

private:
    std::uint64_t State;
};

inline constexpr std::size_t ShapeMiB = 1 << 20;

// Costs in IPS: "PATCH" and "EOF" 8; a record's header 5, a run's record 8.
// In BPS: "BPS1", sizes and CRC-32s 23 for images of 1 to 4 MiB (sizes of
// 3 bytes at 1 MiB, 4 at 4 MiB: 2 more); an action's number 2 to 4 bytes, a
// copy's offset as many.
inline std::vector<TPatchShape> PatchShapes()
{
    std::vector<TPatchShape> shapes;

    // The second half of a 4 MiB image cleared. IPS: 33 runs of at most
    // 65535; BPS: a read of the first half, one zero, and a copy of it from
    // one byte back for the rest.
    {
        TShapeNoise noise(1);
        TPatchShape shape {"zero tail", noise.Bytes(4 * ShapeMiB), {}, 8 + 33 * 8, 25 + 4 + 2 + 8};
        shape.Edited = shape.Original;
        std::fill(shape.Edited.begin() + 2 * ShapeMiB, shape.Edited.end(), 0);
        shapes.push_back(std::move(shape));
    }

    // 64 KiB of a 1 MiB image moved 256 KiB on: IPS cannot say so and carries
    // the 320 KiB that changed in 6 records; BPS reads, copies what followed
    // the block, copies the block, and reads the rest.
    {
        TShapeNoise noise(2);
        TPatchShape shape {"moved block", noise.Bytes(ShapeMiB), {}, 8 + 6 * 5 + 0x50000, 23 + 3 + 6 + 6 + 3};
        const auto& o = shape.Original;
        auto& e = shape.Edited;
        e = o;
        std::copy(o.begin() + 0x30000, o.begin() + 0x70000, e.begin() + 0x20000);
        std::copy(o.begin() + 0x20000, o.begin() + 0x30000, e.begin() + 0x60000);
        shapes.push_back(std::move(shape));
    }

    // 1000 single bytes changed across 1 MiB. IPS: a record of one byte
    // each; BPS: one byte carried and a read of about 1000 bytes each.
    {
        TShapeNoise noise(3);
        TPatchShape shape {"scattered edits", noise.Bytes(ShapeMiB), {}, 8 + 1000 * 6, 23 + 1000 * 4 + 2};
        shape.Edited = shape.Original;
        for (int edit = 0; edit < 1000; ++edit) {
            const std::size_t at = noise.Below(ShapeMiB);
            shape.Edited[at] = noise.Other(shape.Original[at]);
        }
        shapes.push_back(std::move(shape));
    }

    // A 1 MiB cartridge, its last quarter free (0xFF), edited as a hack is:
    // every stat of the five teams (five records of 20 bytes), the title and
    // the header's checksums (0x134 to 0x14F), 200 single bytes of text,
    // a 4 KiB table moved 16 bytes on to make room for 16 new bytes, and
    // 32 KiB of new data in the free space.
    {
        TShapeNoise noise(4);
        TPatchShape shape {"hack of 1 MiB", noise.Bytes(ShapeMiB), {}, 0, 0};
        std::fill(shape.Original.begin() + 0xC0000, shape.Original.end(), 0xFF);
        shape.Edited = shape.Original;
        auto& e = shape.Edited;
        for (std::size_t team = 0; team < 5; ++team)
            for (std::size_t i = 0; i < 20; ++i)
                e[0x3E00 + 0x40 * team + i] = noise.Other(e[0x3E00 + 0x40 * team + i]);
        for (std::size_t at = 0x134; at < 0x150; ++at)
            e[at] = noise.Other(e[at]);
        for (int edit = 0; edit < 200; ++edit) {
            const std::size_t at = 0x40000 + noise.Below(0x10000);
            e[at] = noise.Other(e[at]);
        }
        const auto table = shape.Original.begin() + 0x50000;
        std::copy(table, table + 0x1000, e.begin() + 0x50010);
        for (std::size_t at = 0x50000; at < 0x50010; ++at)
            e[at] = noise.Other(e[at]);
        const auto added = noise.Bytes(0x8000);
        std::copy(added.begin(), added.end(), e.begin() + 0xC0000);
        // IPS: the records, the header, the text, the table with its new
        // bytes (4112 in one record), the new data in one record.
        shape.GoodIps = 8 + 5 * 25 + 33 + 200 * 6 + 5 + 0x1010 + 5 + 0x8000;
        // BPS: the records with a read each, the header, the text, 16 bytes
        // carried and a copy of the table, the new data carried.
        shape.GoodBps = 23 + 5 * (20 + 4) + (28 + 4) + 200 * 4 + (16 + 2 + 6) + (0x8000 + 3 + 3);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}
