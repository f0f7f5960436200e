#pragma once

#include <string>

// The text without its closing periods, blanks, line breaks and other
// control characters.
inline std::string WithoutClosingMarks(std::string text)
{
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last != '.' && last != ' ' && last >= 0x20 && last != 0x7F)
            break;
        text.pop_back();
    }
    return text;
}
