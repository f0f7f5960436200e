/*
 * Walks the text one multibyte character at a time, decoding, lower-casing and re-encoding each in
 * the current C locale, and copies through whatever it cannot convert.
 */
#include "platform/LocaleLowerCase.h"

#include <climits>
#include <cwchar>
#include <cwctype>

std::string LocaleLowerCase(const std::string& text)
{
    std::string result;
    std::mbstate_t in {};
    const char* next = text.data();
    const char* end = text.data() + text.size();
    while (next < end) {
        wchar_t wide;
        const std::size_t length = std::mbrtowc(&wide, next, static_cast<std::size_t>(end - next), &in);
        // Zero is a NUL character, and mbrtowc's two error values, (size_t)-1 and (size_t)-2,
        // exceed the remaining length, so one test catches all three.
        if (length == 0 || length > static_cast<std::size_t>(end - next)) {
            // Not valid in this locale: keep the byte as it is.
            result += *next++;
            in = {};
            continue;
        }
        char buffer[MB_LEN_MAX];
        std::mbstate_t out {};
        const std::size_t written = std::wcrtomb(buffer, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wide))), &out);
        if (written == static_cast<std::size_t>(-1))
            result.append(next, length);
        else
            result.append(buffer, written);
        next += length;
    }
    return result;
}
