#pragma once

#include <optional>
#include <string>
#include <string_view>

// A stat, member or other small number as the editor's conversion reads it,
// with blanks (spaces and tabs) before it, held to low..high. A value written
// with a minus sign is negative whatever its digits: -$FFFFFFFF and
// -0xFFFFFF01, which the 32-bit conversion wraps to 1 and 255, are refused
// with every other value outside the bounds, never wrapped. Empty with the
// fault's words, which quote the text as written, when it does not hold.
std::optional<int> BoundedNumber(std::string_view text, int low, int high, std::string& fault);
