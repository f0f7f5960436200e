/*
 * Rows are stored as given and measured only when the text is built, so a late wide cell still
 * widens its whole column.
 */
#include "bench/TTextTable.h"

#include <algorithm>

TTextTable::TTextTable(std::vector<std::string> header, std::vector<bool> rightAligned)
    : RightAligned(std::move(rightAligned))
{
    // Must precede the move, which empties the header; columns without a flag align left.
    RightAligned.resize(header.size(), false);
    Rows.push_back(std::move(header));
}

void TTextTable::AddRow(std::vector<std::string> cells)
{
    // Drops extra cells and adds empty ones, keeping column indexes within widths and
    // RightAligned.
    cells.resize(Rows.front().size());
    Rows.push_back(std::move(cells));
}

void TTextTable::AddGap()
{
    Rows.emplace_back();
}

std::string TTextTable::Text() const
{
    std::vector<std::size_t> widths(Rows.front().size(), 0);
    for (const auto& row : Rows)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());

    std::string text;
    for (const auto& row : Rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string padding(widths[column] - row[column].size(), ' ');
            if (column > 0)
                line += "  ";
            line += RightAligned[column] ? padding + row[column] : row[column] + padding;
        }
        // On a gap the search gives npos, and npos + 1 wraps to 0, a valid start for erase.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}
