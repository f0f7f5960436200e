#pragma once

#include "tests/support/FileBytes.h"

#include <cstddef>

// A ROM image of `size` bytes whose byte i is a pattern of i (and `salt`),
// distinct enough that a misplaced or swapped byte shows.
TBytes PatternImage(std::size_t size, unsigned salt = 0);
