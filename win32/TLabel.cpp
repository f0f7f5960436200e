#include "win32/TLabel.h"

#include "form/WindowRules.h"

#include <string>

namespace {

// The room a caption needs in `font`: its advance, and any ink of the last
// character that reaches past it.
SIZE CaptionExtent(HWND label, HFONT font)
{
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), length + 1)));
    SIZE extent {0, 0};
    if (text.empty())
        return extent;
    const HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ABC last {};
    if (GetCharABCWidthsW(dc, text.back(), text.back(), &last) && last.abcC < 0)
        extent.cx -= last.abcC;
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return extent;
}

} // namespace

namespace Label {

void Fit(HWND label, HFONT font, RECT area)
{
    // The table's sizes are those of the font it was drawn for.
    const SIZE needed = CaptionExtent(label, font);
    const TBounds fitted = FittedLabel({area.left, area.top, area.right - area.left, area.bottom - area.top},
        static_cast<int>(needed.cx), static_cast<int>(needed.cy));
    MoveWindow(label, fitted.Left, fitted.Top, fitted.Width, fitted.Height, FALSE);
}

} // namespace Label
