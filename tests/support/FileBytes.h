#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Writes a whole file anew; throws when it cannot.
void WriteBytes(const std::filesystem::path& path, const TBytes& bytes);

// The whole file; empty when it cannot be read.
TBytes ReadBytes(const std::filesystem::path& path);
