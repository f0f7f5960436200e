#pragma once

#include "cli/StatSheet.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TSheetFormat { Table, Csv, Json };

// The teams given (by index, in order), member by member. CSV has the header
// team,member,hp,power,speed,defence and CRLF line ends; JSON is a list of
// one object per member with the same keys.
std::string FormatSheet(const TStatSheet& sheet, const std::vector<int>& teams, TSheetFormat format);

// Every fault found in a stat file, each "FILE:LINE: FIELD: what".
class TSheetErrors : public std::runtime_error {
public:
    explicit TSheetErrors(std::vector<std::string> messages)
        : std::runtime_error(messages.front()), Messages(std::move(messages))
    {
    }
    std::vector<std::string> Messages;
};

// All 25 rows, each value read by the whole-number conversion and within
// 0..255. Throws TSheetErrors naming `fileName` unless the whole file is good.
TStatSheet ParseSheet(std::string_view text, TSheetFormat format, const std::string& fileName);
