#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Whole-number conversion shared by the offset table, the stat fields and
// saving: optional spaces, one optional sign, then decimal digits or a
// hexadecimal number after "$", "x", "X", "0x" or "0X", to the end of the text.
// Hexadecimal values are 32-bit patterns, so "$FFFFFFFF" is -1.

// Empty when the text is not a whole number.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Throws TEditorError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
