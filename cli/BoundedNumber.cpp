#include "cli/BoundedNumber.h"

#include "cli/MessageText.h"
#include "stats/IntegerConversion.h"

std::optional<int> BoundedNumber(std::string_view text, int low, int high, std::string& fault)
{
    // The conversion passes over spaces only; a tab is a blank as well here.
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    const auto value = TryStrToInt(text.substr(start));
    if (!value) {
        fault = ConversionMessage(text);
        return std::nullopt;
    }
    const bool negative = text.substr(start).starts_with('-') && *value != 0;
    // Echoed as written: 0x100 is not shown as 256.
    if (negative || *value < low || *value > high) {
        fault = Shown(text) + " is not within " + std::to_string(low) + ".." + std::to_string(high);
        return std::nullopt;
    }
    return *value;
}
