#pragma once

#include <string>
#include <string_view>
#include <vector>

class TEditorError;

// A user's text as a message quotes it: NUL, line feed, carriage return and
// tab spelt \0, \n, \r and \t, other control characters \xNN (C1 ones
// \u00NN) as bytes that are no UTF-8 are, so that one message stays one line
// and no text from a file steers the terminal, and at most
// QuotedLength characters of it, then "…", so that one huge value cannot
// make a huge message.
inline constexpr std::size_t QuotedLength = 40;
std::string Shown(std::string_view text);

// A whole message line spelt out as Shown does, nothing cut.
std::string Printable(std::string_view line);

// The core's conversion message for `text`, which does not convert,
// quoting it as Shown does.
std::string ConversionMessage(std::string_view text);

// The core's message, with the system's own words after a system error
// outside the editor's table.
std::string WithSystemReason(const TEditorError& error);

// "a, b and c", with `last` in place of "and".
std::string Listed(const std::vector<std::string>& names, std::string_view last);
