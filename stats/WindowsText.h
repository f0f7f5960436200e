#pragma once

#ifdef _WIN32

#include <optional>
#include <string>
#include <string_view>

// Text crosses the program as UTF-8 and the Win32 API as UTF-16.

// Nothing when the bytes are no valid UTF-8.
std::optional<std::wstring> Utf16FromUtf8(std::string_view text);
// A lone surrogate, which no UTF-8 can carry, becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view text);

// The system's own description of error `error`, without the closing
// period, blanks or line breaks, so that it can end a sentence of ours.
std::string SystemErrorText(unsigned long error);

#endif
