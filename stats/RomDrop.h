#pragma once

#include <optional>
#include <span>
#include <string>

// What one dragged item is, as the window's platform tells it.
enum class TDroppedKind { File, Folder, Other };

struct TDroppedItem {
    // UTF-8, the full path as the platform names it.
    std::string Path;
    TDroppedKind Kind = TDroppedKind::Other;
};

// The ROM image a drop brings: exactly one item, and that a file. Anything
// else (nothing, several items, a folder, something that is no file) is
// refused and changes nothing.
std::optional<std::string> DroppedRomPath(std::span<const TDroppedItem> items);
