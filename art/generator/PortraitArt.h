#pragma once

#include "art/generator/TIndexedImage.h"
#include "form/TMainFormLayout.h"

#include <span>
#include <string_view>

// A strip fills the window's picture, one square portrait per team member.
inline constexpr TBounds StripBounds = FindControl("TeamAvatarsImage")->Bounds;
inline constexpr int StripWidth = StripBounds.Width;
inline constexpr int StripHeight = StripBounds.Height;
inline constexpr int PortraitSize = StripHeight;
inline constexpr int PortraitCount = MemberCount;
// Each portrait stands above the right end of its column of stat fields.
inline constexpr int FirstPortraitLeft = 32;
inline constexpr int PortraitPitch = StatFieldLayout(1 + StatFieldRows).Bounds.Left - StatFieldLayout(1).Bounds.Left;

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
