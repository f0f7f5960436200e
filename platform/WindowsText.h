#pragma once

#ifdef _WIN32

#include <optional>
#include <string>
#include <string_view>

// Text crosses the program as UTF-8 and the Win32 API as UTF-16.

// Nothing when the bytes are no valid UTF-8.
std::optional<std::wstring> Utf16FromUtf8(std::string_view text);
// For showing only: bytes that are no valid UTF-8 become U+FFFD rather than nothing.
std::wstring Utf16ShownFromUtf8(std::string_view text);
// A lone surrogate, which no UTF-8 can carry, becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view text);

#endif
