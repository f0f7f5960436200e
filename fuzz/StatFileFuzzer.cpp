// Reads any bytes as a CSV or JSON stat file (the first byte's low bit
// chooses): it is refused with at least one message, or its stats written
// out again read back the same.

#include "cli/StatText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto format = data[0] & 1 ? TSheetFormat::Json : TSheetFormat::Csv;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<int> teams {0, 1, 2, 3, 4};
    try {
        const TStatSheet sheet = ParseSheet(text, format, "stats");
        if (ParseSheet(FormatSheet(sheet, teams, format), format, "stats") != sheet)
            __builtin_trap();
    } catch (const TSheetErrors& errors) {
        if (errors.Messages.empty())
            __builtin_trap();
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
