#include "platform/LocaleLowerCase.h"

#include "platform/WindowsText.h"

#include <windows.h>

#include <algorithm>

// The user's locale as the system keeps it: the C runtime's locale is never
// set on Windows, and the one it could be set to would read UTF-8 as the
// ANSI code page.
std::string LocaleLowerCase(const std::string& text)
{
    const auto wide = Utf16FromUtf8(text);
    if (!wide) {
        // Not UTF-8: only the letters A to Z are known for sure.
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return lower;
    }
    if (wide->empty())
        return text;
    constexpr DWORD Flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    const int size = static_cast<int>(wide->size());
    const int length = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, Flags, wide->data(), size, nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0)
        return text;
    std::wstring lower(static_cast<std::size_t>(length), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, Flags, wide->data(), size, lower.data(), length, nullptr, nullptr, 0) <= 0)
        return text;
    return Utf8FromUtf16(lower);
}
