#pragma once

#include <string>
#include <vector>

// Plain-text table with aligned columns; numbers read best right-aligned.
class TTextTable {
public:
    TTextTable(std::vector<std::string> header, std::vector<bool> rightAligned);

    void AddRow(std::vector<std::string> cells);
    // An empty line between groups of rows.
    void AddGap();

    std::string Text() const;

private:
    std::vector<std::vector<std::string>> Rows; // the header first; empty rows are gaps
    std::vector<bool> RightAligned;
};
