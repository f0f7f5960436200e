#pragma once

#include <string>

// The text the error box shows for a failure message (UTF-8, every byte
// counted, NULs included): a "." is appended when the message is not empty
// and its last byte is above that of "." (letters, digits, "/", ":", any
// non-ASCII character), so a message ending in ".", ")", a quote or a blank
// is shown as it is.
std::string ErrorBoxText(const std::string& message);
