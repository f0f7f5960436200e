/*
 * Converts text between UTF-8 and UTF-16, with a lenient system conversion for input that the
 * first helper rejects.
 */
#include "win32/WideText.h"

#include "platform/WindowsText.h"

#include <windows.h>

std::wstring Widen(std::string_view text)
{
    if (auto wide = Utf16FromUtf8(text))
        return std::move(*wide);
    // Not UTF-8: show what can be shown rather than nothing.
    const int size = static_cast<int>(text.size());
    // With flags 0, invalid bytes become U+FFFD instead of failing the call.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    return Utf8FromUtf16(text);
}
