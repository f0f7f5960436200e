/*
 * Takes a lone dropped file's path, counting first because front() needs an item.
 */
#include "stats/RomDrop.h"

std::optional<std::string> DroppedRomPath(std::span<const TDroppedItem> items)
{
    if (items.size() != 1 || items.front().Kind != TDroppedKind::File || items.front().Path.empty())
        return std::nullopt;
    return items.front().Path;
}
