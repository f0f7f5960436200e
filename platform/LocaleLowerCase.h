#pragma once

#include <string>

// Lower-cases UTF-8 text by the locale's rules: the current C locale's on
// POSIX systems, the user's locale on Windows.
std::string LocaleLowerCase(const std::string& text);
