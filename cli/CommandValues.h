#pragma once

#include "cli/StatText.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the commands make of the values on their command line; a fault
// throws TUsageError.

// In lower case, without the dot.
std::string Extension(const std::string& path);

// The team of a name in any case.
int TeamIndex(const std::string& name);

// One of `choices`, in any case, given to `option`; in lower case.
std::string Choice(const std::string& option, const std::string& value, std::initializer_list<std::string_view> choices);

// A number by the editor's conversion, within low..high.
int CommandLineNumber(const std::string& what, const std::string& text, int low, int high);

std::vector<int> AllTeams();

// CSV or JSON by --format, else by the file's extension, else CSV.
TSheetFormat SheetFormat(const std::optional<std::string>& format, const std::optional<std::string>& file);
