#pragma once

// A JSON string of the text, for the tables the page's tests read. The
// tables' texts hold no control characters, so quotes and backslashes are
// all that need escaping.

#include <string>
#include <string_view>

inline std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}
