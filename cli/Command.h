#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Every command is one file in commands/, read from top to bottom: its
// options, then the files it reads, what it changes and what it writes. The
// program's entry only registers them and reports how they end.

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

// Each adds its subcommand, whose callback does the work and throws the
// errors above.
void AddShowCommand(CLI::App& app);
void AddSetCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddDiffCommand(CLI::App& app);
void AddPatchCommand(CLI::App& app);
void AddApplyCommand(CLI::App& app);
void AddInfoCommand(CLI::App& app);
