#pragma once

#include <string>
#include <string_view>

// The core speaks UTF-8; the system calls take UTF-16.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
