#pragma once

#include <string>
#include <vector>

// Time to decode a portrait strip as the window does when its team is shown:
// a sample strip, and RLE strips of 4 KiB on disk that claim 2,147,483,647
// rows in a 4 GiB sparse file, bottom-up and top-down, beside the time to
// read that file through.
struct TPortraitTimes {
    std::string Case;
    std::vector<double> Ms;
};

std::vector<TPortraitTimes> TimePortraits(const std::string& folder, const std::string& sampleStrip, int runs);
