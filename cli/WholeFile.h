#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Whole-file access for what looks past the team records (info, patches,
// the global checksum, stat files), through the platform's files as the
// record file is, so that every failure reads as it does in the window.

// A refusal of the program's own, made before reading or writing; its text
// names no file.
class TFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a whole-file read takes at most. A Game Boy image has at most 8 MiB.
struct TReadBound {
    std::uint64_t Bytes;
    const char* Text; // "64 MiB"
    const char* What; // "an image or patch"
};
inline constexpr TReadBound ImageBound {64 << 20, "64 MiB", "an image or patch"};
inline constexpr TReadBound StatFileBound {1 << 20, "1 MiB", "a stat file"};

// The file's bytes. A file that is not a regular one, or larger than the
// bound, is refused with TFileRefused before anything is read; the system's
// failures throw TEditorError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const TReadBound& bound);

// Throws TFileRefused when `path` names a FIFO, a device or a socket, which
// have no bytes at an offset.
void RequireRegularFile(const std::string& path);

enum class TFileKind;
// The refusal of a file of that kind: "is a socket, not a regular file".
[[noreturn]] void RefuseKind(TFileKind kind);

// Overwrites bytes in place at `offset`, as a record is written: no creation,
// no truncation, one positioned write. Throws TEditorError.
void WriteFileBytes(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes);
