#pragma once

#include "cli/StatText.h"

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the operation; each line goes to stderr after the program's
// name, most as "FILE: message".
class TCommandError : public std::runtime_error {
public:
    explicit TCommandError(std::vector<std::string> lines) : std::runtime_error(lines.front()), Lines(std::move(lines)) {}
    std::vector<std::string> Lines;
};

// A command line the parser accepts but the command cannot.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TShowOptions {
    std::string Image;
    std::optional<std::string> Team;
    std::string Format = "table";
};
struct TSetOptions {
    std::string Image, Team, Member, Stat, Value;
    bool FixChecksum = false;
};
struct TExportOptions {
    std::string Image;
    std::optional<std::string> Output, Format;
};
struct TImportOptions {
    std::string Image, File;
    std::optional<std::string> Format;
    bool FixChecksum = false;
};
struct TPatchOptions {
    std::string Original, Edited, Output;
    std::optional<std::string> Format;
};
struct TApplyOptions {
    std::string Image, Patch;
    std::optional<std::string> Output;
    bool FixChecksum = false;
};

// Each command writes its results to `out`; failures are thrown.
void ShowCommand(const TShowOptions& options, std::ostream& out);
void SetCommand(const TSetOptions& options);
void ExportCommand(const TExportOptions& options, std::ostream& out);
void ImportCommand(const TImportOptions& options, std::ostream& out);
void DiffCommand(const std::string& original, const std::string& edited, std::ostream& out);
void PatchCommand(const TPatchOptions& options, std::ostream& out);
void ApplyCommand(const TApplyOptions& options, std::ostream& out);
void InfoCommand(const std::string& image, std::ostream& out);
