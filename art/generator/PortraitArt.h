#pragma once

#include "art/generator/TIndexedImage.h"

#include <span>
#include <string_view>

inline constexpr int StripWidth = 272;
inline constexpr int StripHeight = 16;
inline constexpr int PortraitSize = 16;
inline constexpr int PortraitCount = 5;
// Each portrait stands above the right end of its column of stat fields.
inline constexpr int FirstPortraitLeft = 32;
inline constexpr int PortraitPitch = 56;

// A strip's text map holds its five portraits side by side, one space apart.
struct TStripArt {
    std::string_view FileName;
    TLegend Legend;
    TTextMap Rows;
};

// The strip the window shows before any team's file has been loaded.
const TStripArt& BuiltinStripArt();

// The sample strips for the img folder, one per team, in team order.
std::span<const TStripArt> SampleStripArt();

TIndexedImage MakeStrip(const TStripArt& art);
