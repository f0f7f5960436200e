/*
 * Turns a team index into its record's byte offset, refusing an index outside the table.
 */
#include "stats/TeamTable.h"

#include "stats/IntegerConversion.h"

#include <stdexcept>

std::int64_t TeamOffset(int teamIndex)
{
    if (teamIndex < 0 || teamIndex >= TeamCount)
        throw std::out_of_range("team index out of range");
    return StrToInt(TeamOffsets[static_cast<std::size_t>(teamIndex)]);
}
