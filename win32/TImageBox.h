#pragma once

#include "bitmap/TBitmap.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

// The picture control: draws its bitmap unscaled at the top-left, clipped to
// the control, leaving out the bitmap's transparent colour so that the parent
// shows through there.
namespace ImageBox {

inline constexpr wchar_t ClassName[] = L"TImageBox";

void Register(HINSTANCE instance);

// Replace the picture once the new one has been read completely; a failure
// throws TEditorError and keeps the old picture.
void LoadFromFile(HWND box, const std::string& path);
void SetBitmapData(HWND box, std::span<const std::uint8_t> data);
// The portrait strip built into `instance`, shown until a team's is loaded.
void ShowBuiltinStrip(HWND box, HINSTANCE instance);

// The picture shown, as decoded.
const TBitmap& Bitmap(HWND box);

} // namespace ImageBox
