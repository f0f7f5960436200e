/*
 * Converts between UTF-8 and UTF-16 by calling the system twice, once for the length and once for
 * the text. Sizes are passed explicitly, so embedded NULs survive and no terminator is counted.
 */
#include "platform/WindowsText.h"

#include <windows.h>

namespace {

std::wstring Convert(std::string_view text, DWORD flags)
{
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, flags, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

std::optional<std::wstring> Utf16FromUtf8(std::string_view text)
{
    // Handled apart because an empty result from Convert means failure, and the system call itself
    // refuses a length of zero.
    if (text.empty())
        return std::wstring();
    std::wstring wide = Convert(text, MB_ERR_INVALID_CHARS);
    if (wide.empty())
        return std::nullopt;
    return wide;
}

std::wstring Utf16ShownFromUtf8(std::string_view text)
{
    if (auto wide = Utf16FromUtf8(text))
        return std::move(*wide);
    // Without MB_ERR_INVALID_CHARS the system substitutes U+FFFD for bad bytes instead of failing.
    return Convert(text, 0);
}

std::string Utf8FromUtf16(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
