#pragma once

#include "art/generator/TIndexedImage.h"

#include <vector>

// The program's icon at 16, 24, 32 and 48 pixels, smallest first.
std::vector<TIndexedImage> IconImages();
