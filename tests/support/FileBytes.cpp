/*
 * Moves whole files between disk and memory, in binary mode so that Windows translates no line
 * ends.
 */
#include "tests/support/FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

void WriteBytes(const std::filesystem::path& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still reaches the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

TBytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}
