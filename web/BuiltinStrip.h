#pragma once

#include <cstdint>
#include <span>

// The built-in portrait strip's BMP file, art/builtin-strip.bmp, as built in.
std::span<const std::uint8_t> BuiltinStrip();
